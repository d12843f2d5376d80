#pragma once
// The data-log file (*.dtl) of the data logger and its companions: a plain
// sequence of 240-byte records (the variable set as two records, an
// information block, then blocks of ten samples), the ".txt" error log and
// the one-time ".ps5" snapshot. Record layouts, names, the writer's file
// steps and a bounded reader; no widgets.
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/variableset.h"

struct TParameterImage;

namespace kavex::dtl {

#pragma pack(push, 1)
struct TDataLogSample {
  std::uint16_t Values[8];
  std::uint16_t StatusWord;
  std::uint16_t ErrorWord;
  std::uint16_t DeltaMs;
  std::uint8_t Valid;
  std::uint8_t Mark;
};
struct TDataLogBlock {
  TDataLogSample Samples[10];
};
struct TDataLogInfoBlock {
  char Title[18];
  char SpindleName[32];
  char Zero;
  char Comment[63];
  char ConverterIdent[16];
  char Rest[110];
};
#pragma pack(pop)
static_assert(sizeof(TDataLogSample) == 24);
static_assert(offsetof(TDataLogSample, StatusWord) == 16);
static_assert(offsetof(TDataLogSample, ErrorWord) == 18);
static_assert(offsetof(TDataLogSample, DeltaMs) == 20);
static_assert(offsetof(TDataLogSample, Valid) == 22);
static_assert(offsetof(TDataLogSample, Mark) == 23);
static_assert(sizeof(TDataLogBlock) == 240);
static_assert(sizeof(TDataLogInfoBlock) == 240);
static_assert(offsetof(TDataLogInfoBlock, SpindleName) == 18);
static_assert(offsetof(TDataLogInfoBlock, Zero) == 50);
static_assert(offsetof(TDataLogInfoBlock, Comment) == 51);
static_assert(offsetof(TDataLogInfoBlock, ConverterIdent) == 114);
static_assert(offsetof(TDataLogInfoBlock, Rest) == 130);

using TDataLogHeader = varset::TVariableSetRecord;

inline constexpr int kRecordSize = 240;
inline constexpr int kSamplesPerBlock = 10;
inline constexpr int kHeaderSize = 480;
inline constexpr int kFirstBlockOffset = 720;  // header and info block
// The Mark byte of a sample: 0, or why no sample was taken in the time
// before it (its DeltaMs). Readers that know no marks take the byte as 0.
enum SampleMark : std::uint8_t {
  kMarkNone = 0,
  // More than kGapMs since the previous sample: the link was held by an
  // operation that does not share it (a read or write of the whole
  // converter memory), or the rows did not answer in time.
  kMarkGap = 1,
  // The recording paused while a window had the line to itself (a changed
  // line setting, the port closed by hand, the firmware loader).
  kMarkPaused = 2,
};
// A time between two samples longer than this is a gap: the logger marks
// it, and the viewer shows it.
inline constexpr int kGapMs = 500;
// The sample comes after a gap (marked, or longer than kGapMs).
inline bool AfterGap(const TDataLogSample& s) { return s.Mark != kMarkNone || s.DeltaMs > kGapMs; }

// A file with this many records continues in a new one.
inline constexpr int kRolloverRecords = 3401;
// The most samples the viewer takes from one file.
inline constexpr int kMaxSamples = 1024000;
// Bytes the viewer needs at most to see every sample it takes and to learn
// that the file holds more.
inline constexpr qint64 kMaxReadBytes = kFirstBlockOffset + qint64(kMaxSamples / kSamplesPerBlock + 1) * kRecordSize;

// ---- texts and names ------------------------------------------------------------

// The date-time text of the files and the plot title: the locale's short
// date with a four-digit year, a blank, the locale's long time without the
// time zone ("13.12.2026 07:46:47" in German).
QString DateTimeText(const QDateTime& when, const QLocale& locale);
// The stamp of the file names: the date-time text with ':' and '.' and every
// character that a file name may not hold ('/', '\' ...) replaced by '_'.
QString Stamp(const QString& dateTimeText);

struct FileNames {
  QString dtl, txt, ps5;
};
// base + stamp + extension. A stamp whose ".dtl" or ".txt" exists already
// gets "_2", "_3" ... so a second recording never replaces a first.
FileNames NamesFor(const QString& base, const QString& stamp);

// ---- writer ------------------------------------------------------------------------

// The info block: spaces, then the fields; byte 50 is 0.
TDataLogInfoBlock MakeInfoBlock(const QString& title, const char (&spindleName)[32], const QString& comment,
                                const std::uint8_t (&ident)[16]);
// Puts a new title (the first 18 characters) into an info block.
void SetInfoTitle(TDataLogInfoBlock& info, const QString& title);

// Creates (replaces) a data file with the header and the info block. False
// when it cannot be written; nothing is left behind then.
bool CreateDataFile(const QString& path, const TDataLogHeader& header, const TDataLogInfoBlock& info,
                    QString* error = nullptr);

enum class AppendResult { Ok, Missing, Failed };
// Appends one block to an existing data file. A write that fails or comes
// short is cut back to the last whole record. `records` gets the number of
// records the file holds afterwards; `error` says why a write failed.
AppendResult AppendBlock(const QString& path, const TDataLogBlock& block, qint64& records, QString* error = nullptr);

// The error-log line of an error word: the date-time text, ": ", the log
// texts of the set bits (bit 0 first), CR LF; Windows-1252.
QByteArray ErrorLogLine(const QString& dateTimeText, std::uint16_t errorWord);

// The project-file snapshot of the parameter image, with its magic set.
// False, and `error` says why, when it could not be written.
bool WriteSnapshot(const QString& path, const TParameterImage& image, QString* error = nullptr);

// Milliseconds between two tick counts as the file stores them (low 16 bits).
inline std::uint16_t DeltaMsOf(std::uint32_t earlier, std::uint32_t later) {
  return static_cast<std::uint16_t>((later - earlier) & 0xFFFF);
}

// ---- reader --------------------------------------------------------------------------

// A sample as the viewer holds it: the stored sample and its time.
struct TViewerSample {
  TDataLogSample Sample;
  double Time;  // seconds from the start of the recording
};

struct DataLogContent {
  TDataLogHeader Header{};
  TDataLogInfoBlock Info{};
  std::vector<TViewerSample> Samples;
  bool PartialRecord = false;  // bytes behind the last whole record were left out
  bool Truncated = false;      // the file holds more than kMaxSamples samples
};

enum class Refusal { None, TooShort };

struct DataLogRead {
  Refusal refusal = Refusal::None;
  DataLogContent content;
  bool ok() const { return refusal == Refusal::None; }
};

// A file of this size ends in a record that is not whole.
inline bool EndsInPartialRecord(qint64 fileSize) {
  return fileSize > kFirstBlockOffset && (fileSize - kFirstBlockOffset) % kRecordSize != 0;
}

// Reads a data-log file from its bytes: refuses anything shorter than the
// header and the info block, ignores a partial last record, takes at most
// `maxSamples` samples, and gives each sample its time (the running sum of
// DeltaMs).
DataLogRead ReadDataLog(const QByteArray& bytes, int maxSamples = kMaxSamples);

}  // namespace kavex::dtl
