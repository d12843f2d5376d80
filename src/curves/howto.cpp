/*
 * Defines the window with the German instructions for the automatic curve measurement. It hands an
 * HTML document to TInstructionWindow, which shows the text read-only and keeps "Continue"
 * disabled until the confirmation box is ticked.
 */
#include "curves/howto.h"

// Starts null, and nothing in this file creates the window.
TForm10* Form10 = nullptr;

namespace {
// A raw string literal, so the quotes and line breaks of the HTML need no escapes. The umlauts are
// UTF-8, which the constructor's fromUtf8 relies on. The text warns that the spindle runs up to
// its maximum speed on its own, explains the basic data and gives five steps to read before
// continuing.
const char* const kDocument = R"(<html><body style="font-family:Tahoma; font-size:10pt; color:black">
<h2 style="color:blue">Anleitung für die automatische Kennlinienerfassung</h2>
<p style="color:blue">Bitte bis einschließlich Schritt 5 vollständig lesen und dann unten mit &quot;Continue&quot; weitergehen.</p>
<p style="color:red"><b>Achtung:</b> Die Spindel muss frei drehen können und die eingestellte Maximaldrehzahl
sicher erreichen dürfen. Mechanische Schwingungen der Spindel oder ihrer Aufnahme können zu gefährlichen
Zuständen führen. Während der Messung läuft die Spindel ohne weiteres Zutun bis zur Maximaldrehzahl hoch.</p>
<p><b>Hinweise zu den Basisdaten:</b></p>
<ul>
<li>Spindelspannung und die Drehzahl &quot;at speed?&quot;, bei der diese Spannung erreicht wird: darüber
arbeitet die Spindel im Feldschwächbereich.</li>
<li>Nennstrom: der Strom für Dauerbetrieb S1.</li>
<li>Überlast: Nennstrom + 20&nbsp;%.</li>
<li>Stromgrenze: Nennstrom + 50&nbsp;%.</li>
</ul>
<p>Die Vorlage-Kennlinie bestimmt, ob die AC- oder die DC-Ausführung erstellt wird.
Mit &quot;Test Run&quot; kann die Vorlage vorher auf der Spindel ausprobiert werden.</p>
<p style="color:green"><b>Schritt 1:</b> Die aktuelle Kennlinie oder eine Musterkennlinie als Vorlage wählen.
Meldet der Umformer &quot;Not Ready!&quot;, den Not-Aus-Eingang und die Freigabe der Endstufe prüfen
(Endstufe aus?).</p>
<p style="color:green"><b>Schritt 2:</b> Die Basisdaten eintragen: Spannung, Nennstrom, Überlast, Stromgrenze,
Polzahl, Drehzahlsensor, PTC und den Namen der Spindel (bis 32 Zeichen). Tipp: als Leerlaufspannung zunächst
die halbe Spindelspannung eintragen.</p>
<p style="color:green"><b>Schritt 3:</b> &quot;Start Automatic&quot; drücken. Die Messung dauert etwa 1 bis 2
Minuten. Ist das Ergebnis falsch oder unvollständig, wird beim Verlassen die vorhergehende Kennlinie
wiederhergestellt.</p>
<p style="color:green"><b>Schritt 4:</b> Die neue Kennlinie mit &quot;Test Run&quot; prüfen.</p>
<p style="color:green"><b>Schritt 5:</b> Beim Verlassen die neue Kennlinie übernehmen und speichern oder die
vorhergehende wiederherstellen.</p>
</body></html>)";
}  // namespace

// Object name "Form10", caption "HowtoForm", 1157 x 963 pixels. The document is decoded from UTF-8
// at each construction.
TForm10::TForm10()
    : TInstructionWindow(QStringLiteral("Form10"), QStringLiteral("HowtoForm"), 1157, 963,
                         QString::fromUtf8(kDocument)) {}
