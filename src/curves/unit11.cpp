/*
 * Builds the global instruction window that explains how a new spindle diagram is created. The
 * whole page is a fixed HTML text in an anonymous namespace. The constructor passes it to
 * TInstructionWindow as a QString, with two name strings and two sizes. The global pointer is
 * declared here but not set by this code.
 */
#include "curves/unit11.h"

// Starts as nullptr; the constructor below does not assign it.
THowto_D* Howto_D = nullptr;

namespace {
// A raw string literal, so the markup's own quotes and line breaks need no C++ escaping; quotes
// meant to show in the text are written as HTML entities.
const char* const kUnit11Document = R"(<html><body style="font-family:Tahoma; font-size:10pt; color:black">
<h2 style="color:blue">How to create a new spindle diagram</h2>
<p style="color:blue">(please read completely until step 5, then go on with continue button below..)</p>
<p style="color:red"><b>Warning:</b> the spindle must turn freely and must be allowed to reach the maximum speed
entered. Mechanical vibration of the spindle or its mounting can cause dangerous states. During the measurement
the spindle runs up to its maximum speed on its own.</p>
<p>The template diagram decides whether the DC or the AC version is created.</p>
<p style="color:green"><b>Step 1:</b> Use the current diagram (saved as &quot;current.skp&quot;) or a sample
diagram as template. If the converter shows &quot;Not Ready!&quot;, check the emergency stop input and whether
the power stage is switched off.</p>
<p style="color:green"><b>Step 2:</b> Enter the basic data: voltage, nominal current, overload, current limit,
poles, speed sensor, PTC and the spindle name (up to 32 characters). The no-load voltage is half the spindle
voltage to begin with.</p>
<p style="color:green"><b>Step 3:</b> Press &quot;Start Automatic&quot;; the measurement takes about 1 to 2
minutes.</p>
<p style="color:green"><b>Step 4:</b> Check the new diagram with &quot;Test Run&quot;.</p>
<p style="color:green"><b>Step 5:</b> Quit and restore the previous or use and store the new diagram.</p>
</body></html>)";
}  // namespace

// The page is decoded as UTF-8, so any non-ASCII text later added to it keeps its characters.
THowto_D::THowto_D()
    : TInstructionWindow(QStringLiteral("Howto_D"), QStringLiteral("Howto"), 1222, 913,
                         QString::fromUtf8(kUnit11Document)) {}
