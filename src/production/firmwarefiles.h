#pragma once
// Firmware files of the loader and the flash image they describe.
//
// Row loader (types 0875, 0736): the program flash of a dsPIC30F6010A,
// 49,152 instruction words of 24 bits. Intel HEX files address it by byte,
// four bytes per instruction word (bits 0-7, 8-15, 16-23, a pad byte), so
// the word index is the byte address / 4. The flash is written in rows of
// 32 words; the boot loader's own rows (word index 128 to 895) are never
// written.
//
// Echo loader (the other types): word files, one 16-bit word a line as four
// hexadecimal digits, high byte first. Three algorithm files (clear, erase,
// program) and two section files (the user firmware and "kx_usr.hex", the
// boot loader's sections).
//
// Every reader takes the whole file as bytes and fills a separate result;
// the caller copies it into the window only when the file was accepted.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace kavex::loader {

// ---- the program flash ------------------------------------------------------
inline constexpr int kFlashWords = 49152;
inline constexpr int kRowWords = 32;
inline constexpr int kFlashRows = kFlashWords / kRowWords;  // 1,536
inline constexpr std::uint32_t kErasedWord = 0xFFFFFF;
// Rows of the boot loader itself: never sent, never written.
inline constexpr int kProtectedFirstWord = 0x0080;
inline constexpr int kProtectedEndWord = 0x0380;
inline bool IsProtectedRow(int wordIndex) { return wordIndex >= kProtectedFirstWord && wordIndex < kProtectedEndWord; }

// One 32-bit value per instruction word: bits 0-23 the instruction, bits
// 24-31 the HEX file's pad byte.
using TFlashImage = std::vector<std::uint32_t>;
TFlashImage ErasedImage();

// A row as the loader sends and compares it: data words 2j and 2j+1 are the
// low 16 bits and the high 16 bits (bits 16-23, pad byte) of word j.
struct TFlashRow {
  std::uint16_t Address = 0;  // word index of the row's first word (a multiple of 32)
  std::array<std::uint16_t, 2 * kRowWords> Data{};
  bool operator==(const TFlashRow&) const = default;
};

// The rows at `addresses` (in that order) from the image.
std::vector<TFlashRow> RowsOf(const TFlashImage& image, const std::vector<std::uint16_t>& addresses);

// ---- Intel HEX -----------------------------------------------------------------
// A line the reader could not take: its sum is wrong, or it is no record at
// all (no ':', odd or missing digits, a length that does not match the count).
struct HexLineProblem {
  int line = 0;               // 1-based
  bool badSum = false;        // a well-formed record with a wrong sum
  std::uint16_t address = 0;  // the record's address (when badSum)
};

struct HexReadResult {
  // False: the file is refused (refusal says why); nothing of it is used.
  bool accepted = false;
  QString refusal;
  // False when a line had a wrong sum or was no record (problems lists
  // them); such a file is never written to a converter.
  bool checksumOk = true;
  std::vector<HexLineProblem> problems;
  // The file stopped without an end record (":00000001FF"); all records
  // read are used.
  bool endMissing = false;
  TFlashImage image;
  // Data bytes of the file whose address lies beyond the flash: not used.
  qint64 bytesBeyondFlash = 0;
  // Word index of each row that a data byte fell into, in order of first
  // appearance; and those rows.
  std::vector<std::uint16_t> rowAddresses;
  std::vector<TFlashRow> rows;
};

// Reads an Intel HEX file (the whole file as bytes). The first record must
// set the upper address (type 4, or 2 as a segment); record types 0, 1, 2,
// 4 are used, 3 and 5 (start addresses) skipped, any other refuses the file.
// Data bytes land at their own byte address (word = address / 4, byte
// lane = address mod 4); bytes beyond the flash are dropped.
HexReadResult ReadIntelHex(const QByteArray& text);

// The box text of one problem line.
QString ProblemText(const HexLineProblem& p);
// The log line after a file with data beyond the flash.
QString BeyondFlashLine(qint64 bytes);

// The largest firmware file the loader reads: more than any firmware for
// these converters takes (a HEX file of the whole flash in records of one
// word each is about 1 MB, the largest word file of the echo loader, 40
// sections of 7,999 words a line each, about 2 MB). A larger file is refused
// before it is read.
inline constexpr qint64 kMaxFirmwareFileBytes = 4 * 1024 * 1024;
// The box text for such a file.
QString FileTooLargeText(qint64 size);

// ---- the row block --------------------------------------------------------------
inline constexpr int kRowBlockSize = 130;
using TRowBlock = std::array<std::uint8_t, kRowBlockSize>;
// Word j of the row: data word 2j high, low, data word 2j+1 high, low; bytes
// 128 and 129: the 16-bit sum of the 64 data words, high byte first.
TRowBlock MakeRowBlock(const TFlashRow& row);

// ---- the flash dump -----------------------------------------------------------------
// What the boot loader sends for the read request: three bytes per word
// (bits 16-23, 0-7, 8-15), one unused byte, the 16-bit sum low byte first.
inline constexpr int kDumpDataSize = 3 * kFlashWords;  // 147,456
inline constexpr int kDumpSize = kDumpDataSize + 3;    // 147,459
std::uint16_t DumpChecksum(const std::uint8_t* dump);  // over bytes 0..147,455
bool DumpChecksumOk(const std::uint8_t* dump);         // the sum in bytes 147,457 (low) and 147,458 (high)
TFlashImage ImageFromDump(const std::uint8_t* dump);
// The dump of an image (sum included), as the boot loader sends it.
QByteArray DumpOf(const TFlashImage& image);

// The read-back HEX file of a dump: the whole flash as 12,288 data records of
// 16 bytes under three upper addresses, lower-case digits, CR LF, 12,292 lines.
QByteArray ReadBackHexText(const std::uint8_t* dump);

// Name of a verify's read-back file for `when`: "dd_MM_yyyy HH_mm_ss.hex",
// whatever the locale.
QString ReadBackFileName(const QDateTime& when);
// `name` in `folder`, or with "_2", "_3" ... before the extension when a
// file of that name exists already.
QString UnusedFileName(const QString& folder, const QString& name);

// ---- verify --------------------------------------------------------------------------
struct VerifyDifference {
  int wordIndex = 0;           // row address + position of the data word / 2
  std::uint16_t actual = 0;    // read back
  std::uint16_t expected = 0;  // firmware file
  bool rowMissing = false;     // the read-back has no such row
};
// Compares every firmware row with the first read-back row of the same
// address, data word by data word. The boot loader's own rows are left out:
// the download never writes them, so the flash holds there what the boot
// loader brought, whatever the file says.
std::vector<VerifyDifference> CompareRows(const std::vector<TFlashRow>& firmware,
                                          const std::vector<TFlashRow>& readBack);
// True when the file has rows in the boot loader's area (not compared).
bool HasProtectedRows(const std::vector<TFlashRow>& firmware);
// The log line that says so, once per verify.
QString ProtectedRowsNotComparedLine();
QString DifferenceLine(const VerifyDifference& d);

// ---- word files of the echo loader ------------------------------------------------------
inline constexpr int kEchoBlockWords = 200;
inline constexpr int kEchoMaxFullBlocks = 39;
inline constexpr int kEchoMaxSections = 40;
inline constexpr int kEchoMaxRow = 41;  // the window has rows 0..41

struct TAlgorithmFile {
  std::uint16_t LastIndex = 0;    // number of words - 1
  std::uint16_t LoadAddress = 0;  // where the target loads it
  std::vector<std::uint16_t> Words;
};

struct TLoaderSection {
  std::uint16_t Length = 0;   // words
  std::uint16_t Address = 0;  // target word address of the first word
  std::uint16_t Extra = 0;    // kept, never sent
  std::vector<std::uint16_t> Words;
};

struct TSectionFile {
  std::vector<TLoaderSection> Sections;  // without the closing Length 0
};

// Both readers check the whole file: every line they use starts with four
// hexadecimal digits, every word is there, a section file closes with a
// Length 0 within 40 sections and no section has more than 39 full blocks.
// On failure `error` says why (with the line number) and the result is
// untouched.
bool ReadAlgorithmFile(const QByteArray& text, TAlgorithmFile& result, QString* error);
bool ReadSectionFile(const QByteArray& text, TSectionFile& result, QString* error);

// The blocks the echo download sends for a section file (a block of 200
// words, and one for a rest).
int EchoBlockCount(const TSectionFile& file);

// The last progress row of the echo download (the window's EchoRowCount N):
// sized from the user file's second section (0 words when it has one
// section); rows 0..N-2 carry blocks, N-1 and N the boot loader's sections.
int EchoRowCountFor(const TSectionFile& user);
// Caption of progress row i when the last row is n.
QString RowCaption(int i, int n);

}  // namespace kavex::loader
