#pragma once
// The lines of an editor document as the program readers and the macro
// executor read them: always the document's current text.
#include "interp/LineSource.h"

class EditDocument;

class DocumentLines : public interp::LineSource {
public:
    explicit DocumentLines(const EditDocument& document) : doc_(document) {}
    int LineCount() const override;
    // A view into the document's text, valid until the document changes.
    std::string_view Line(int i) const override;

private:
    const EditDocument& doc_;
};
