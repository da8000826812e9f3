#pragma once
// The hidden editor that holds an EditDocument's Scintilla document and runs
// its document-level messages. Never shown; its own class name lets the plain
// accessibility interface (EditAccessibility.h) take it over.
#include <Qsci/qsciscintillabase.h>

class EditEngine : public QsciScintillaBase {
    Q_OBJECT
public:
    EditEngine();
};
