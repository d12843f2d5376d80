/*
 * Holds the program's German and English texts. Per-form tables pair a control's object name with
 * its German and English text and are handed out as spans. Functions build messages and captions
 * from their arguments, in English for language 1 and in German for any other value.
 * UseQtTranslations switches Qt's own translations through one static translator kept across
 * calls, and HelpFile picks the help file by language.
 */
#include "mainwindow/language_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>

#include "common/filemessage.h"
#include "common/typecodes.h"
#include "link/converterlink.h"

namespace kavex::lang {
namespace {

// Each row names a control of the main window and gives its German, then English text. A text
// appears twice when two controls show it, as with Panel10 and PassoverBtn010.
constexpr TextRow kMainWindow[] = {
    {"Passoverbtn1", "Digitale Eingänge", "digital inputs"},
    {"Passoverbtn2", "Relaisausgänge", "relay outputs"},
    {"Passoverbtn3", "Analoge Eingänge", "analog inputs"},
    {"Passoverbtn4", "Analoge Ausgänge", "analog outputs"},
    {"Passoverbtn5", "Verzögerungen", "delays"},
    {"Passoverbtn6", "Betriebsstunden", "running hours"},
    {"Passoverbtn7", "Statistik", "statistics"},
    {"Label8", "Aktuelle Kennlinie", "Current diagram"},
    {"Label2", "Gerätetyp", "Device"},
    {"Label3", "Herstellungsdatum", "Date of production"},
    {"Label5", "Seriennnummer", "Serie number"},
    {"Label4", "Projektname", "Projectname"},
    {"Panel10", "Schreibe nur I/O(F6)", "Write only I/O(F6)"},
    {"PassoverBtn010", "Schreibe nur I/O(F6)", "Write only I/O(F6)"},
    {"Panel9", "Schreibe alles(F7)", "Write all(F7)"},
    {"PassOverBtn09", "Schreibe alles(F7)", "Write all(F7)"},
    {"Panel1", "Lese Daten(F9)", "Read data(F9)"},
    {"PassOverBtn001", "Lese Daten(F9)", "Read data(F9)"},
    {"Panel2", "Schreibe Projekt Daten(F5)", "Write project data(F5)"},
    {"PassOverBtn002", "Schreibe Projekt Daten(F5)", "Write project data(F5)"},
    // The file menu; the item "&Language" keeps its caption in both languages.
    // Every menu of the window has a key of its own (Alt+D is not "Datalogger").
    {"Datei", "&Datei           ", "&File         "},
    {"Projektffnen1", "P&rojekt öffnen", "&open project"},
    {"Projektspeichern1", "Projekt &speichern", "&save project"},
    {"Beenden1", "&Beenden", "&quit"},
    {"Label16", "<-----Spindelkennlinien Nr.", "<---------------diagram nr."},
    {"PassoverBtn8", "Zeige alle Kennlinien", "show all diagrams"},
    {"Label15", "Kennlinienwahl durch dig. Inputs", "diagram via digital inputs"},
    {"CheckBox1", "Sperre Start Taste", "block start button"},
    {"CheckBox4", "Pin11-12 Start", "pin11-12 start"},
    {"CheckBox2", "Spindeltest", "spindle test"},
    {"CheckBox3", "Selbsttest", "self test"},
    // Controls of the main window that the switch also writes, so that no
    // German stays in an English window.
    {"CheckBox5", "Spindeltest", "spindle test"},
    {"Label9", "Aktuelles Passwort", "current password"},
    {"Label10", "Profibus Adresse", "Profibus address"},
    {"PassOverBtn9", "Drucken", "print"},
};

// These are the ComSelect dialog's labels; Button1 keeps its OK caption, which has no row.
constexpr TextRow kComSelect[] = {
    {"Label1", "Bitte die richtige Com Nr. eingeben:", "Please enter the correct COM nr:"},
    {"LabelDevName", "Verfügbare Ports", "Available Ports"},
};

constexpr TextRow kEditboxcomm[] = {
    {"LabelDevName", "Verfügbare Ports", "Available Ports"},
};

// The \n splits each text into two lines on the label.
constexpr TextRow kFormselect[] = {
    {"Label1",
     "Umformermodell w\u00e4hlen: Lesen, Schreiben, Dialoge und Tests richten sich danach.\n"
     "OK oder Enter \u00fcbernimmt es, Esc l\u00e4sst das Modell, wie es ist.",
     "Choose the converter model: reading, writing, the dialogs and the tests follow it.\n"
     "OK or Enter takes it, Esc leaves the model as it is."},
};

constexpr TextRow kPasswordform[] = {
    {"Label1", "Altes Passwort", "old password"},
    {"Label2", "Neues Passwort", "new password"},
};

}  // namespace

std::span<const TextRow> MainWindowTexts() { return kMainWindow; }

QString SpindleTestBoxText(const QString& typeCode, int language) {
  // A type whose dcVersion flag is set shows DC Version in either language, ahead of the language
  // choice.
  if (kavex::types::TypeOf(typeCode).dcVersion) return QStringLiteral("DC Version");
  return language == 1 ? QStringLiteral("spindle test") : QStringLiteral("Spindeltest");
}
std::span<const TextRow> ComSelectTexts() { return kComSelect; }
std::span<const TextRow> EditboxcommTexts() { return kEditboxcomm; }
std::span<const TextRow> PasswordformTexts() { return kPasswordform; }
std::span<const TextRow> FormselectTexts() { return kFormselect; }

QString TestNotForTypeText(const QString& test, const QString& types, const QString& typeCode, int language) {
  // In both languages %1 takes test, %2 typeCode and %3 types. For example, test "Spindle test",
  // types "X1, X2" and code X3 in English give: Spindle test is not for converter type X3: it
  // tests the types X1, X2.
  if (language == 1)
    return QStringLiteral("%1 is not for converter type %2: it tests the types %3.").arg(test, typeCode, types);
  return QStringLiteral("%1 gibt es f\u00fcr den Umformertyp %2 nicht: er pr\u00fcft die Typen %3.")
      .arg(test, typeCode, types);
}

QString NoSuchPortText(const QString& port, int language) {
  return (language == 1 ? QStringLiteral("Port %1 cannot be opened: there is no such port.")
                        : QStringLiteral("Port %1 l\u00e4sst sich nicht \u00f6ffnen: es gibt ihn nicht."))
      .arg(port);
}

QString SpeedPresetRefusalText(const QString& invalidNumber, int min, int max, int language) {
  const QString range = language == 1 ? QStringLiteral("A speed preset takes %1 to %2 rpm.")
                                      : QStringLiteral("Eine Drehzahlvorgabe nimmt %1 bis %2 U/min.");
  // For invalidNumber abc, min 100 and max 24000 in English, the result is abc, a line break, then
  // "A speed preset takes 100 to 24000 rpm."; the chained arg calls fill %1 and then %2.
  return invalidNumber + QLatin1Char('\n') + range.arg(min).arg(max);
}

QString NoPortChosenText(int language) {
  return language == 1
             ? QStringLiteral("No port chosen: choose one of the list or type its name.")
             : QStringLiteral("Kein Port gew\u00e4hlt: einen aus der Liste w\u00e4hlen oder seinen Namen eingeben.");
}

// The language part sits between the title and the type code, which ends the caption.
QString OfflineCaption(const QString& programTitle, const QString& typeCode, int language) {
  return programTitle +
         (language == 1 ? QStringLiteral("     offline: type of converter: ")
                        : QStringLiteral("     offline: Umformer Typ: ")) +
         typeCode;
}

QString ConnectedCaption(const QString& programTitle, const QString& port, const QString& converter, int language) {
  if (language == 1)
    return programTitle + QStringLiteral("     connected to:") + port + QStringLiteral("    type of converter: ") +
           converter;
  return programTitle + QStringLiteral("     verbunden mit:") + port + QStringLiteral("    Umformer Typ: ") + converter;
}

// Unlike ConnectedCaption, this caption ends after the type label, with no converter named.
QString NotConnectedCaption(const QString& programTitle, const QString& port, int language) {
  if (language == 1)
    return programTitle + QStringLiteral("     not connected !:") + port + QStringLiteral("    type of converter: ");
  return programTitle + QStringLiteral("    nicht verbunden !:") + port + QStringLiteral("    Umformer Typ: ");
}

// Position 3 of 10 in English gives "Write interrupted at block 3 of 10 - please write again".
QString WriteStoppedText(int position, int count, int language) {
  if (language == 1)
    return QStringLiteral("Write interrupted at block %1 of %2 - please write again").arg(position).arg(count);
  return QStringLiteral("Schreiben unterbrochen bei Block %1 von %2 - bitte nochmals schreiben")
      .arg(position)
      .arg(count);
}

QString AttentionCaption(int language) {
  return language == 1 ? QStringLiteral("Attention !") : QStringLiteral("Achtung !");
}

// Returns an empty string when setup names no unusable folder and has no problems, which the start
// screen takes as nothing to say.
QString ProgramFolderText(const kavex::ProgramFolderSetup& setup, int language) {
  const bool en = language == 1;
  QStringList lines;
  if (!setup.unusable.isEmpty()) {
    const QString unusable = QDir::toNativeSeparators(setup.unusable);
    const QString folder = QDir::toNativeSeparators(setup.folder);
    // Up to three lines describe an unusable folder. They say what failed (unwritable or not
    // creatable, with the reason), where files go now (setup.folder, or only folders chosen when
    // saving if noStandIn is set), and what the user can do.
    if (setup.unwritable)
      lines << (en ? QStringLiteral("Nothing can be saved in the data folder %1: %2.")
                   : QStringLiteral("Im Datenordner %1 kann nichts gespeichert werden: %2."))
                   .arg(unusable, setup.reason);
    else
      lines << (en ? QStringLiteral("The data folder %1 cannot be made: %2.")
                   : QStringLiteral("Der Datenordner %1 kann nicht angelegt werden: %2."))
                   .arg(unusable, setup.reason);
    if (!setup.noStandIn)
      lines << (en ? QStringLiteral(
                         "Projects, variable sets, curves and backups are kept in %1 for now, a temporary folder "
                         "that may be lost when the computer restarts.")
                   : QStringLiteral(
                         "Projekte, Variablensätze, Kennlinien und Sicherungen werden vorerst in %1 gespeichert, "
                         "einem vorläufigen Ordner, der beim Neustart des Rechners verloren gehen kann."))
                   .arg(folder);
    else
      lines << (en ? QStringLiteral("No temporary folder could be made either: the program reads its files from %1 and "
                                    "saves only where you choose a folder when saving.")
                   : QStringLiteral("Auch ein vorläufiger Ordner kann nicht angelegt werden: das Programm liest seine "
                                    "Dateien aus %1 und speichert nur, wo Sie beim Speichern einen Ordner wählen."))
                   .arg(folder);
    if (setup.unwritable)
      lines << (en ? QStringLiteral("Please make the data folder writable, or name another one with KAVEX_DATA_DIR.")
                   : QStringLiteral("Bitte den Datenordner beschreibbar machen oder mit KAVEX_DATA_DIR einen anderen "
                                    "nennen."));
    else
      lines << (en ? QStringLiteral("Please let the data folder be made, or name another one with KAVEX_DATA_DIR.")
                   : QStringLiteral(
                         "Bitte den Datenordner anlegbar machen oder mit KAVEX_DATA_DIR einen anderen nennen."));
  }
  // The setup's other problems follow, each on a line of its own, even when the folder itself is
  // usable.
  lines << setup.problems;
  return lines.join(QLatin1Char('\n'));
}

QString PortErrorText(const QString& report, int language) {
  // English reports pass unchanged; only German ones are rewritten.
  if (language == 1) return report;
  if (report == kavex::kUsbRemovedReport)
    return QStringLiteral("Fehler, USB-Adapter entfernt ... bitte wieder einstecken und die Daten neu einlesen ");
  // The pattern is static, so it is compiled once, and DotMatchesEverything lets the reason span
  // several lines. For example, "Error 5: Access denied" becomes "Fehler 5: " followed by
  // LocalReason of "Access denied"; a report not of this form comes back as it is.
  static const QRegularExpression coded(QStringLiteral("^Error (\\d+): (.*)$"),
                                        QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = coded.match(report);
  if (!m.hasMatch()) return report;
  return QStringLiteral("Fehler %1: %2").arg(m.captured(1), kavex::LocalReason(m.captured(2)));
}

QString PortErrorCaption(int language) { return language == 1 ? QStringLiteral("Error") : QStringLiteral("Fehler"); }

bool UseQtTranslations(int language) {
  // The translator is kept across calls and owned by the application object once created, so
  // switching back and forth reuses one loaded translator.
  static QTranslator* german = nullptr;
  // Without an application object nothing can be installed, so false is returned.
  if (!QCoreApplication::instance()) return false;
  if (language == 1) {
    // English removes the German translator if one was ever made, and counts as success.
    if (german) QCoreApplication::removeTranslator(german);
    return true;
  }
  if (!german) {
    german = new QTranslator(QCoreApplication::instance());
    // A failed load deletes the translator and resets the pointer, so the next German call tries
    // loading again.
    if (!german->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      delete german;
      german = nullptr;
      return false;
    }
  }
  // Never installed twice.
  QCoreApplication::removeTranslator(german);
  QCoreApplication::installTranslator(german);
  return true;
}

QString HelpFile(const QString& helpFolder, int language) {
  // Language 1 picks the English file and any other value the German one, joined to the given
  // folder.
  return QDir(helpFolder)
      .filePath(language == 1 ? QStringLiteral("Kavex_all_versions_englisch.html")
                              : QStringLiteral("Kavex_all_versions.html"));
}

}  // namespace kavex::lang
