# Precompiled headers: the Qt, standard and test headers that most sources
# include are parsed once per target instead of once per source, which about
# halves a clean build on a small machine. Turn off with -DKAVEX_PCH=OFF (a
# source must still include what it uses: the fuzz build compiles without).
option(KAVEX_PCH "Precompile the headers most sources include" ON)

set(_kavex_pch_core
  <algorithm> <array> <cstdint> <cstring> <functional> <optional> <string> <vector>
  <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QObject>
  <QString> <QStringList> <QTimer>)
set(_kavex_pch_widgets ${_kavex_pch_core}
  <QApplication> <QCheckBox> <QComboBox> <QGridLayout> <QLabel> <QLineEdit> <QPainter>
  <QPushButton> <QWidget>)
set(_kavex_pch_coretests ${_kavex_pch_core} <gtest/gtest.h>)
set(_kavex_pch_tests ${_kavex_pch_widgets} <QTemporaryDir> <QTest> <gtest/gtest.h>)

# kavex_precompile(<target> core|widgets|coretests|tests): what the target's
# sources may use (core: Qt Core only; widgets: Qt Widgets; coretests: Qt Core
# and GoogleTest; tests: Qt Widgets, Qt Test and GoogleTest).
function(kavex_precompile target kind)
  if(KAVEX_PCH)
    target_precompile_headers(${target} PRIVATE ${_kavex_pch_${kind}})
  endif()
endfunction()
