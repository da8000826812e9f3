#pragma once
// The print dialog for a QPrinter, shown through the program's Prompter so
// tests can answer it (ScriptedPrompter::pickPrinter prints into a PDF file).
#include "platform/Prompter.h"

class QPrinter;

namespace platform {

// A QPrinter as the Prompter's printer. The printer is not owned.
class QtPrinterSetup final : public PrinterSetup {
public:
    explicit QtPrinterSetup(QPrinter& printer) : printer_(printer) {}
    QPrinter& printer() const { return printer_; }
    void setOutputFile(const std::string& path) override;
    std::string printerName() const override;

private:
    QPrinter& printer_;
};

// Lets the user choose and set up `printer`; false when cancelled.
bool choosePrinter(QPrinter& printer, const PrintRequest& req);

} // namespace platform
