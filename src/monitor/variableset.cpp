/*
 * Converts between the packed 480-byte variable-set record and the per-row texts the windows edit,
 * parses page and address texts into bytes, and turns a word plus a factor text into what a row
 * shows. Load reads a file's head through FromBytes into a record, TextsOf turns that record into
 * texts, and ParseAddresses and Readout then work on those texts. StoreTexts goes the other way
 * before Save writes the record back. A failed load leaves the caller's record untouched, because
 * FromBytes assigns it only after enough bytes were seen.
 */
#include "monitor/variableset.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "common/filemessage.h"
#include "common/fixedtext.h"
#include "common/localformat.h"
#include "common/recordfile.h"
#include "common/typecodes.h"

namespace kavex::varset {

namespace {
// Returns -1 for any character that is not a hex digit, which is what makes Hex_Bin stop scanning.
int HexDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// A text cut to the field, followed by NUL when shorter; NUL behind it.
void PutField(char* field, std::size_t width, const QString& text) {
  // The field is zeroed first, so a short text leaves NULs behind it; memcpy then copies at most
  // width bytes, so a text as wide as the field or wider gets no terminator.
  std::memset(field, 0, width);
  const QByteArray bytes = EncodeCp1252(text);
  std::memcpy(field, bytes.constData(), std::min<std::size_t>(width, std::size_t(bytes.size())));
}

QString GetField(const char* field, std::size_t width) { return ReadFixedText(field, width, TextTrim::None); }
}  // namespace

// Example: "1A" gives 1*16+10 = 26, and "G1" gives 0 because the first character already stops the
// scan.
unsigned Hex_Bin(const QString& text) {
  unsigned value = 0;
  for (QChar c : text) {
    const int d = HexDigitValue(c);
    if (d < 0) break;
    value = value * 16 + unsigned(d);
    // The value is at most 0xFFFF before the last step, so the result never exceeds 0xFFFFF. For
    // example, "123456" stops after its fifth digit at 0x12345.
    if (value > 0xFFFF) break;  // no row text is that long; keep the number bounded
  }
  return value;
}

SetTexts TextsOf(const TVariableSetRecord& record) {
  SetTexts texts;
  for (int i = 0; i < kRows; ++i) {
    const TVariableSetRow& r = record.Rows[i];
    texts[std::size_t(i)] = {GetField(r.Name, sizeof r.Name), GetField(r.Page, sizeof r.Page),
                             GetField(r.Adr, sizeof r.Adr), GetField(r.Factor, sizeof r.Factor),
                             GetField(r.Unit, sizeof r.Unit)};
  }
  return texts;
}

void StoreTexts(TVariableSetRecord& record, const SetTexts& texts) {
  for (int i = 0; i < kRows; ++i) {
    TVariableSetRow& r = record.Rows[i];
    const RowTexts& t = texts[std::size_t(i)];
    PutField(r.Name, sizeof r.Name, t.name);
    PutField(r.Page, sizeof r.Page, t.page);
    PutField(r.Adr, sizeof r.Adr, t.adr);
    PutField(r.Factor, sizeof r.Factor, t.factor);
    PutField(r.Unit, sizeof r.Unit, t.unit);
  }
}

VariableAddresses ParseAddresses(const SetTexts& texts) {
  VariableAddresses a{};
  for (int i = 0; i < kRows; ++i) {
    // Only the low byte is kept, so "1FF" (0x1FF) becomes page 0xFF.
    a[std::size_t(i)].Page = static_cast<std::uint8_t>(Hex_Bin(texts[std::size_t(i)].page) & 0xFF);
    a[std::size_t(i)].Adr = static_cast<std::uint8_t>(Hex_Bin(texts[std::size_t(i)].adr) & 0xFF);
  }
  return a;
}

bool ReadFactor(const QString& text, double& factor, FactorSource source) {
  // A factor has decimals and never a digit grouping: either separator,
  // standing alone, is the decimal one, whatever the PC's locale or the
  // interface's language (a set may come from a PC with the other one).
  const Grouping grouping = source == FactorSource::Typed ? Grouping::Ambiguous : Grouping::Refused;
  // The caller's factor is assigned only on success, so a rejected text leaves the old value in
  // place.
  const std::optional<double> v = ParseTypedNumber(text, NumberLanguage(), grouping);
  if (v) factor = *v;
  return v.has_value();
}

RowReadout Readout(std::uint16_t word, const QString& factorText, FactorSource source) {
  RowReadout r;
  // Zero-padded to four upper-case digits: 255 gives "00FF", with dec "255".
  r.hex = QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper();
  r.dec = QString::number(word);
  double factor = 0;
  r.factorOk = ReadFactor(factorText, factor, source);
  if (r.factorOk) {
    // With factor 0.125 and word 255, scaled is 31.875. It is printed with up to 15 significant
    // digits in LocalFormat's decimal style. When the factor is rejected, value stays empty and
    // scaled stays 0.
    r.scaled = factor * word;
    // The general format: no thousands separators.
    QLocale plain = LocalFormat;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    r.value = plain.toString(r.scaled, 'g', 15);
  }
  return r;
}

LoadError Load(const QString& path, TVariableSetRecord& record, QString* reason) {
  QFile file(path);
  // A directory is treated as a file that cannot be opened.
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
    if (reason) *reason = ReadReason(path);
    return LoadError::CannotOpen;
  }
  // Only the first kRecordSize bytes are read, so anything after the record is ignored.
  const QByteArray bytes = file.read(qint64(kRecordSize));
  const LoadError e = FromBytes(bytes, record);
  // The message compares the whole file's size with the record size, for example 100 bytes against
  // 480.
  if (e == LoadError::TooShort && reason)
    *reason = OwnText("%1 Bytes, ein Variablensatz hat %2", "%1 bytes, a variable set has %2")
                  .arg(file.size())
                  .arg(kRecordSize);
  return e;
}

LoadError FromBytes(QByteArrayView bytes, TVariableSetRecord& record) {
  if (bytes.size() < qsizetype(kRecordSize)) return LoadError::TooShort;
  // Copying into a local first means that record is assigned only once the size check has passed.
  TVariableSetRecord loaded;
  std::memcpy(&loaded, bytes.data(), kRecordSize);
  record = loaded;
  return LoadError::None;
}

bool Save(const QString& path, const TVariableSetRecord& record, QString* error) {
  // The record is the file's head: a longer file keeps the bytes behind it.
  return WriteRecordFile(path, std::span(reinterpret_cast<const std::uint8_t*>(&record), kRecordSize), error,
                         ExistingTail::Kept);
}

QString DefaultFileFor(const QString& typeCode, bool newerMap) {
  const types::ConverterType& type = types::TypeOf(typeCode);
  // Empty when the type belongs to the other address map or has no default set. A console of one
  // map therefore never gets the other map's default.
  if (type.NewerMap() != newerMap || !type.defaultVariableSet) return {};
  return QLatin1String(type.defaultVariableSet);
}

}  // namespace kavex::varset
