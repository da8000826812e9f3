/*
 * Gives access to printers through one replaceable catalog, which addresses them by their index in
 * a list of names. The system catalog asks Qt for that list on each call, so an index is good only
 * while the list stays the same; the scripted catalog has a fixed list and directs the printer to
 * a PDF file.
 */
#include "platform/qt/Printers.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt/QtText.h"

namespace platform {

namespace {

class SystemPrinters final : public PrinterCatalog {
public:
    std::vector<std::string> Names() const override
    {
        std::vector<std::string> out;
        for (const QString& n : QPrinterInfo::availablePrinterNames())
            out.push_back(toUtf8(n));
        return out;
    }
    int DefaultIndex() const override
    {
        const QString def = QPrinterInfo::defaultPrinterName();
        const QStringList names = QPrinterInfo::availablePrinterNames();
        // Without a default the first printer stands in, or -1 when there are none. indexOf also
        // gives -1 for a default that is not in the list.
        return def.isEmpty() ? (names.isEmpty() ? -1 : 0) : static_cast<int>(names.indexOf(def));
    }
    bool Select(QPrinter& printer, int index) const override
    {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        // The list may have become shorter since the index was chosen.
        if (index < 0 || index >= names.size())
            return false;
        // Takes a printer that was set to write a PDF back to real printing.
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(names[index]);
        return printer.isValid();
    }
};

PrinterCatalog* installed = nullptr;

} // namespace

PrinterCatalog& printers()
{
    static SystemPrinters system;
    return installed ? *installed : system;
}

PrinterCatalog* setPrinters(PrinterCatalog* c)
{
    // Handing back the previous catalog lets ScopedPrinters nest, each one restoring what it
    // found.
    PrinterCatalog* previous = installed;
    installed = c;
    return previous;
}

std::vector<std::string> ScriptedPrinters::Names() const
{
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        out.push_back(e.name);
    return out;
}

bool ScriptedPrinters::Select(QPrinter& printer, int index) const
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(entries_[static_cast<size_t>(index)].pdfFile)));
    return true;
}

} // namespace platform
