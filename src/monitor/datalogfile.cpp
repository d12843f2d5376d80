/*
 * Builds the data logger's file names and files, and reads a data file back. A writer takes
 * DateTimeText, passes it through Stamp and NamesFor to get names that clash with no earlier
 * recording, and calls CreateDataFile once with the header and a MakeInfoBlock result. Only then
 * can AppendBlock add ten-sample blocks, because it opens existing files only. ErrorLogLine and
 * WriteSnapshot produce the companion error-log lines and parameter snapshot. ReadDataLog parses
 * the same layout, a 480-byte header and 240-byte info block followed by 240-byte blocks, into
 * samples with running times.
 */
#include "monitor/datalogfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

#include "common/filemessage.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "common/recordfile.h"
#include "common/statuswords.h"

namespace kavex::dtl {

// ---- texts and names ------------------------------------------------------------

QString DateTimeText(const QDateTime& when, const QLocale& locale) {
  QString date = locale.dateFormat(QLocale::ShortFormat);
  static const QRegularExpression years(QStringLiteral("y+"));
  // Any run of y becomes yyyy, so a pattern "dd.MM.yy" gives a four-digit year.
  date.replace(years, QStringLiteral("yyyy"));
  QString time = locale.timeFormat(QLocale::LongFormat);
  // The time zone ('t' outside quotes) is left out.
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
  // Replacing the zone and the blanks around it with one blank, then trimming, keeps a separator
  // when the zone sat in the middle. It drops the separator at an end, so "HH:mm:ss t" becomes
  // "HH:mm:ss".
  time.replace(zone, QStringLiteral(" "));
  time = time.trimmed();
  return locale.toString(when.date(), date) + QLatin1Char(' ') + locale.toString(when.time(), time);
}

QString Stamp(const QString& dateTimeText) {
  QString stamp = dateTimeText;
  for (QChar& c : stamp) {
    const char16_t u = c.unicode();
    // Blanks are kept, so "12:30" stamps as "12_30".
    if (u < 0x20 || u == ':' || u == '.' || u == '/' || u == '\\' || u == '<' || u == '>' || u == '"' || u == '|' ||
        u == '?' || u == '*')
      c = QLatin1Char('_');
  }
  return stamp;
}

FileNames NamesFor(const QString& base, const QString& stamp) {
  auto names = [&](const QString& s) {
    return FileNames{base + s + QStringLiteral(".dtl"), base + s + QStringLiteral(".txt"),
                     base + s + QStringLiteral(".ps5")};
  };
  FileNames n = names(stamp);
  // The suffix counts from 2, giving stamp, stamp_2, stamp_3 and so on, until neither the .dtl nor
  // the .txt name exists.
  for (int k = 2; QFileInfo::exists(n.dtl) || QFileInfo::exists(n.txt); ++k)
    n = names(stamp + QStringLiteral("_%1").arg(k));
  return n;
}

// ---- writer ------------------------------------------------------------------------

void SetInfoTitle(TDataLogInfoBlock& info, const QString& title) { SetFixedText(info.Title, title); }

TDataLogInfoBlock MakeInfoBlock(const QString& title, const char (&spindleName)[32], const QString& comment,
                                const std::uint8_t (&ident)[16]) {
  TDataLogInfoBlock info;
  // Filling with spaces first pads every text field and Rest with blanks; the title and comment
  // are then written over them.
  std::memset(&info, ' ', sizeof info);
  SetInfoTitle(info, title);
  std::memcpy(info.SpindleName, spindleName, sizeof info.SpindleName);
  info.Zero = 0;
  SetFixedText(info.Comment, comment);
  std::memcpy(info.ConverterIdent, ident, sizeof info.ConverterIdent);
  return info;
}

bool CreateDataFile(const QString& path, const TDataLogHeader& header, const TDataLogInfoBlock& info, QString* error) {
  // Header and info block go out in a single write, so a new data file holds exactly 720 bytes.
  QByteArray bytes(reinterpret_cast<const char*>(&header), kHeaderSize);
  bytes.append(reinterpret_cast<const char*>(&info), kRecordSize);
  return WriteRecordFile(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()),
                         error);
}

AppendResult AppendBlock(const QString& path, const TDataLogBlock& block, qint64& records, QString* error) {
  records = 0;
  QFile file(path);
  // A file that is gone is not made anew without its header.
  if (path.isEmpty() || !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
    if (error) *error = LocalReason(file.errorString());
    return AppendResult::Missing;
  }
  // Rounding the size down to whole records puts the block over any partial tail; for example,
  // 1000 bytes gives 960, and the block fills bytes 960..1199.
  const qint64 whole = file.size() / kRecordSize * kRecordSize;
  // The flush counts toward success, so a buffered write that fails at flush is treated as failed.
  const bool written =
      file.seek(whole) && file.write(reinterpret_cast<const char*>(&block), kRecordSize) == kRecordSize && file.flush();
  if (!written) {
    if (error) *error = LocalReason(file.errorString());
    // Cut back to the last whole record: the file only ever holds whole ones.
    file.resize(whole);
    records = whole / kRecordSize;
    return AppendResult::Failed;
  }
  // The count includes the header's two records and the info block, so a new file with one block
  // reports 4.
  records = (whole + kRecordSize) / kRecordSize;
  return AppendResult::Ok;
}

QByteArray ErrorLogLine(const QString& dateTimeText, std::uint16_t errorWord) {
  QString line = dateTimeText + QStringLiteral(": ");
  // Bits are scanned lowest first, and their texts are joined with no separator added here.
  for (int bit = 0; bit < status::kBits; ++bit)
    if (errorWord & (1u << bit)) line += status::ErrorLogText(bit);
  return EncodeCp1252(line) + QByteArray("\r\n");
}

bool WriteSnapshot(const QString& path, const TParameterImage& image, QString* error) {
  // Setting the magic on a copy leaves the caller's image untouched.
  TParameterImage copy = image;
  std::memcpy(copy.Magic, "PSZ5", 4);
  return WriteRecordFile(path, std::span(reinterpret_cast<const std::uint8_t*>(&copy), sizeof copy), error);
}

// ---- reader --------------------------------------------------------------------------

DataLogRead ReadDataLog(const QByteArray& bytes, int maxSamples) {
  DataLogRead read;
  if (bytes.size() < kFirstBlockOffset) {
    read.refusal = Refusal::TooShort;
    return read;
  }
  DataLogContent& c = read.content;
  std::memcpy(&c.Header, bytes.constData(), kHeaderSize);
  std::memcpy(&c.Info, bytes.constData() + kHeaderSize, kRecordSize);
  const qint64 blockBytes = bytes.size() - kFirstBlockOffset;
  const qint64 blocks = blockBytes / kRecordSize;
  c.PartialRecord = blockBytes % kRecordSize != 0;
  // A negative maxSamples counts as 0, which gives no samples but still the header and info block.
  const qint64 limit = std::max(0, maxSamples);
  const qint64 count = std::min(blocks * kSamplesPerBlock, limit);
  // With 3 whole blocks and a limit of 25, the reader takes 25 samples and sets Truncated.
  c.Truncated = blocks * kSamplesPerBlock > limit;
  c.Samples.resize(std::size_t(count));
  // The time is summed in whole milliseconds, so it carries no rounding.
  std::uint64_t ms = 0;
  const char* p = bytes.constData() + kFirstBlockOffset;
  for (qint64 n = 0; n < count; ++n) {
    TViewerSample& s = c.Samples[std::size_t(n)];
    // A block is exactly ten 24-byte samples, so samples run on across blocks and sample n starts
    // n*24 bytes after the info block.
    std::memcpy(&s.Sample, p + n * qint64(sizeof(TDataLogSample)), sizeof(TDataLogSample));
    ms += s.Sample.DeltaMs;
    // The first sample's time is its own DeltaMs, not zero.
    s.Time = double(ms) / 1000.0;
  }
  return read;
}

}  // namespace kavex::dtl
