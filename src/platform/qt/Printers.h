#pragma once
// The printers the program can print on: the system's (CUPS) printers in the
// program, a scripted list in tests whose printers write PDF files.
#include <string>
#include <vector>

class QPrinter;

namespace platform {

class PrinterCatalog {
public:
    virtual ~PrinterCatalog() = default;
    // Names of the installed printers, in the order the lists show them.
    virtual std::vector<std::string> Names() const = 0;
    // Index of the default printer in Names(), -1 when there is none.
    virtual int DefaultIndex() const = 0;
    // Makes `printer` print on printer `index` of Names(); false when it cannot.
    virtual bool Select(QPrinter& printer, int index) const = 0;
};

// The catalog in use: the system's printers unless another is installed.
PrinterCatalog& printers();
// Installs c (not owned; nullptr goes back to the system's). Returns the previous one.
PrinterCatalog* setPrinters(PrinterCatalog* c);

// A fixed list of printers that print into PDF files (tests, bench).
class ScriptedPrinters final : public PrinterCatalog {
public:
    struct Entry {
        std::string name;
        std::string pdfFile;
    };
    ScriptedPrinters(std::vector<Entry> entries, int defaultIndex)
        : entries_(std::move(entries)), default_(defaultIndex) {}
    std::vector<std::string> Names() const override;
    int DefaultIndex() const override { return default_; }
    bool Select(QPrinter& printer, int index) const override;

private:
    std::vector<Entry> entries_;
    int default_;
};

class ScopedPrinters {
public:
    explicit ScopedPrinters(PrinterCatalog& c) : previous_(setPrinters(&c)) {}
    ~ScopedPrinters() { setPrinters(previous_); }
    ScopedPrinters(const ScopedPrinters&) = delete;
    ScopedPrinters& operator=(const ScopedPrinters&) = delete;
private:
    PrinterCatalog* previous_;
};

} // namespace platform
