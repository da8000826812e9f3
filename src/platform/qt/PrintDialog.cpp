/*
 * Presents a QPrinter as the prompter's printer, so that the choices made in the dialog land in
 * the caller's own object.
 */
#include "platform/qt/PrintDialog.h"

#include <QFile>
#include <QPrinter>

#include "platform/qt/QtText.h"

namespace platform {

void QtPrinterSetup::setOutputFile(const std::string& path)
{
    // With the format set explicitly, a name without ".pdf" gets a PDF too.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(path)));
}

std::string QtPrinterSetup::printerName() const
{
    return toUtf8(printer_.printerName());
}

bool choosePrinter(QPrinter& printer, const PrintRequest& req)
{
    QtPrinterSetup setup(printer);
    return prompter().choosePrinter(setup, req);
}

} // namespace platform
