/*
 * Checks the message catalogue, where kMessageTable pairs each message name with a pointer to a
 * QString member of TMessageCatalogue and with its German and English texts, and
 * LoadMessages(language) copies one column into those members. The tests pin the table's size,
 * order and exact texts, and check that each entry owns a distinct field and that reloading
 * replaces every field. They also cover ShowMsg, which hands text, caption and flags to whatever
 * message box handler is installed, and SumErrorMessage, which turns a general block number into
 * its checksum text.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include <cstring>
#include <memory>
#include <vector>

#include "common/paramimage.h"
#include "platform/msgbox.h"
#include "services/messages.h"

using namespace kavex;

TEST(MessageCatalogue, EveryFieldHasATextInBothLanguages) {
  // The count is pinned twice: once by kMsgCount and once by the number of distinct names, so a
  // duplicated name shows up as a set smaller than 85.
  ASSERT_EQ(kMsgCount, 85u);
  QSet<QString> names;
  for (const auto& f : kMessageTable) names.insert(QString::fromLatin1(f.Name));
  EXPECT_EQ(names.size(), 85);
  // Every entry fills a field of its own.
  TMessageCatalogue marked;
  // Each member gets its own index as text and is then read back; if two entries pointed at the
  // same member, the later write would win, e.g. entries 3 and 5 sharing a field would make entry
  // 3 read back "5".
  for (std::size_t i = 0; i < kMsgCount; ++i) marked.*kMessageTable[i].Member = QString::number(i);
  for (std::size_t i = 0; i < kMsgCount; ++i) EXPECT_EQ(marked.*kMessageTable[i].Member, QString::number(i));

  for (int language : {0, 1}) {
    TMessageCatalogue cat;
    cat.LoadMessages(language);
    for (std::size_t i = 0; i < kMsgCount; ++i) {
      // Language 0 takes the German column and 1 the English; a null text would be an unfilled
      // cell in the table.
      const char* text = language == 0 ? kMessageTable[i].German : kMessageTable[i].English;
      ASSERT_NE(text, nullptr) << i;
      EXPECT_FALSE((cat.*kMessageTable[i].Member).isEmpty()) << kMessageTable[i].Name << " language " << language;
      EXPECT_EQ(cat.*kMessageTable[i].Member, QString::fromUtf8(text)) << kMessageTable[i].Name;
    }
  }
}

TEST(MessageCatalogue, FieldOrderFollowsTheTable) {
  // Positions are checked by index, so reordering or inserting table entries breaks this test even
  // when every text is still present.
  EXPECT_STREQ(kMessageTable[0].Name, "MsgSumErrIdent");
  EXPECT_STREQ(kMessageTable[1].Name, "MsgCaptionError");
  EXPECT_STREQ(kMessageTable[10].Name, "MsgWriteOk");
  EXPECT_STREQ(kMessageTable[84].Name, "MsgMakeCurrentCurve");
  EXPECT_STREQ(kMessageTable[1].German, "Fehler !");
  EXPECT_STREQ(kMessageTable[84].English,
               "Attention diagram isn`t the current no., do you want this to be the current no. ?");
}

TEST(MessageCatalogue, ExactTexts) {
  struct Case {
    QString TMessageCatalogue::*field;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {&TMessageCatalogue::MsgCaptionError, "Fehler !", "Error !"},
      {&TMessageCatalogue::MsgCaptionAttention, "Achtung !", "Attention !"},
      {&TMessageCatalogue::MsgCaptionOk, "OK !", "OK !"},
      {&TMessageCatalogue::MsgCaptionSafety, "Sicherheitsabfrage", "Safety question"},
      {&TMessageCatalogue::MsgSumErrDigIn, "Prüfsummenfehler im Block Dig. Eingänge!!",
       "Checksum error in block digital inputs!!"},
      {&TMessageCatalogue::MsgConverterType, "    Umformer Typ: ", " converter type: "},
      {&TMessageCatalogue::MsgCurveSumErrSuffix, " evtl. Daten nochmals einlesen !", " read data again !"},
      {&TMessageCatalogue::MsgFault, "Störung ! (siehe Fehlerwort) ", "error see error word !"},
      {&TMessageCatalogue::MsgCurveSumErrVoltFullLoad, "Prüfsummenfehler im Feld Spannung Vollast!!",
       "Checksum eror field voltage full  speed!!"},
      {&TMessageCatalogue::MsgBadComName, "keine korrekte com nr Beispiel: COM1  COM2 usw-bitte neu eingeben !",
       "not correct com nr eg: COM1  COM2 ... please re-enter"},
      {&TMessageCatalogue::MsgNotCurrentCurve, "Kenlinie ist nicht die aktuelle Diagramm Nr.  !!",
       "Attention diagram isn`t the current no. !!"},
      {&TMessageCatalogue::MsgFileCreateRetry,
       "Fehler beim Anlegen der Datei - Abbruch \"ja\" oder \"nein\" (nochmal probieren) ?",
       "Error creating file - quit \"yes\" oder \"no\" (try again) ?"},
      {&TMessageCatalogue::MsgCurveSumErrGeneral, "Prüfsummenfehler allg. Parameter !!",
       "Checksum erorPrüfsummenfehler allg. Parameter !!"},
      {&TMessageCatalogue::MsgBootModeActive,
       "Der Umformer befindet sich jetzt im Boot-Modus !! Weiter mit Wähle Programmierfile OK oder ESC",
       "Converter is now in bootlaoder mode, continue with OK or ESC"},
      {&TMessageCatalogue::MsgDeleteCurve, "Sind Sie sicher, daß Sie die Kennlinie löschen möchten ?",
       "Are you sure clearing all data?"},
      {&TMessageCatalogue::MsgNotUsed, "Nicht belegt !", "Not used !"},
      {&TMessageCatalogue::MsgReady, "Bereit", "ready"},
      {&TMessageCatalogue::MsgDataNotSaved, "Daten noch nicht gespeichert !", "Data not saved!"},
  };
  TMessageCatalogue de, en;
  de.LoadMessages(0);
  en.LoadMessages(1);
  for (const auto& c : cases) {
    EXPECT_EQ(de.*c.field, QString::fromUtf8(c.german));
    EXPECT_EQ(en.*c.field, QString::fromUtf8(c.english));
  }
  // Both retry fields carry the same text in each language.
  EXPECT_EQ(de.MsgFileCreateRetry, de.MsgFileCreateRetry2);
  EXPECT_EQ(en.MsgFileCreateRetry, en.MsgFileCreateRetry2);
  // The per-curve checksum message is assembled as prefix + curve number + suffix; with curve 7 it
  // gives the German sentence below, with no space before the number.
  EXPECT_EQ(de.MsgCurveSumErrPrefix + QString::number(7) + de.MsgCurveSumErrSuffix,
            QString::fromUtf8("Prüfsummenfehler, Daten nicht korrekt eingelesen bei Kennlinie Nr.:7 evtl. Daten "
                              "nochmals einlesen !"));
}

TEST(MessageCatalogue, SwitchingReplacesEveryField) {
  TMessageCatalogue cat;
  cat.LoadMessages(1);
  // Loading English first and German second shows that no English text survives the switch in any
  // field.
  cat.LoadMessages(0);
  TMessageCatalogue german;
  german.LoadMessages(0);
  for (const auto& f : kMessageTable) EXPECT_EQ(cat.*f.Member, german.*f.Member) << f.Name;
  // A language other than 0 or 1 falls back to German, seen here through MsgWriteOk.
  cat.LoadMessages(7);  // not a language: German
  EXPECT_EQ(cat.MsgWriteOk, german.MsgWriteOk);
}

TEST(MessageCatalogue, ShowMsgPassesTextCaptionAndFlags) {
  std::vector<MessageBoxCall> calls;
  // The handler records every call and always answers IDCANCEL, so ShowMsg returning IDCANCEL
  // shows that it passes the handler's answer through.
  SetMessageBoxHandler([&](const QString& text, const QString& caption, int flags) {
    calls.push_back({text, caption, flags, IDCANCEL});
    return IDCANCEL;
  });
  TMessageCatalogue cat;
  cat.LoadMessages(1);
  cat.MsgText = cat.MsgReallyCancel;
  cat.MsgCaption = cat.MsgCaptionAttention;
  // The one-argument form shows the text and caption that were stored in MsgText and MsgCaption
  // beforehand.
  EXPECT_EQ(cat.ShowMsg(0x31), IDCANCEL);
  EXPECT_EQ(cat.ShowMsg(cat.MsgWriteOk, cat.MsgCaptionOk, 0), IDCANCEL);
  SetMessageBoxHandler({});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, QStringLiteral("Really quit, all changes will be lost?"));
  EXPECT_EQ(calls[0].caption, QStringLiteral("Attention !"));
  EXPECT_EQ(calls[0].flags, 0x31);
  EXPECT_EQ(calls[1].text, QStringLiteral("Data written correctly !"));
  EXPECT_EQ(calls[1].caption, QStringLiteral("OK !"));
  EXPECT_EQ(calls[1].flags, 0);
  // The three-argument form leaves its text in MsgText, as this check shows.
  EXPECT_EQ(cat.MsgText, cat.MsgWriteOk);
}

TEST(MessageCatalogue, GeneralBlockMessages) {
  TMessageCatalogue cat;
  cat.LoadMessages(0);
  EXPECT_EQ(SumErrorMessage(cat, 259), cat.MsgSumErrIdent);
  EXPECT_EQ(SumErrorMessage(cat, 262), cat.MsgSumErrAnIn);
  EXPECT_EQ(SumErrorMessage(cat, 265), cat.MsgSumErrOptions);
  // Block numbers with no general checksum message, such as 258 or 0, give an empty string rather
  // than a default text.
  EXPECT_TRUE(SumErrorMessage(cat, 258).isEmpty());
  EXPECT_TRUE(SumErrorMessage(cat, 0).isEmpty());

  // Errors in blocks 260 and 263: only the digital-inputs message applies.
  auto image = std::make_unique<TParameterImage>();
  image->General.DigitalInputs.DigInStartStop = 1;
  image->General.AnalogOutputs.AnOutSignal[0] = 3;
  EXPECT_EQ(SumErrorMessage(cat, FirstBadGeneralBlock(*image)),
            QString::fromUtf8("Prüfsummenfehler im Block Dig. Eingänge!!"));
}
