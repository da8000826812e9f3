#pragma once
// The program's Prompter: Qt message boxes and file dialogs, each parented to
// and shown above the window that asks: the modal dialog in front, else the
// active window, else the owner (the program's frame).
#include "platform/Prompter.h"

#include <QPointer>
#include <QStringList>

#include <string>
#include <utility>

class QCheckBox;
class QFileDialog;
class QString;
class QWidget;

namespace platform {

class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    // The caption of message boxes and questions asked without one (the
    // program's message caption; else the desktop would show its own name).
    void setDefaultCaption(std::string caption) { defaultCaption_ = std::move(caption); }

    Answer message(const MessageRequest& req) override;
    int task(const TaskRequest& req) override;
    FileResult openFile(const FileRequest& req) override;
    FileResult saveFile(const FileRequest& req) override;
    std::string chooseFolder(const FolderRequest& req) override;
    // Takes a QtPrinterSetup (platform/qt/PrintDialog.h); any other printer
    // is not chosen.
    bool choosePrinter(PrinterSetup& printer, const PrintRequest& req) override;
    FontResult chooseFont(const FontRequest& req) override;
    bool chooseColor(const ColorRequest& req, uint32_t& color) override;

    // Qt name filters for a Windows filter text ("Desc (*.a *.b)"), one per entry.
    static QStringList qtFilters(const std::string& filter);
    // The row of folder buttons below a (non-native) file dialog.
    static void addFolderButtons(QFileDialog& dlg, const std::vector<FolderButton>& buttons);
    // A list below the dialog of the files in the folder shown whose names
    // are not UTF-8 (Qt's own list leaves them out), matching the file type
    // chosen; choosing one closes the dialog with its name, as it is, in
    // `picked`. Hidden while there are none.
    static void addOtherNames(QFileDialog& dlg, const std::string& filter, const QStringList& qtFilters,
                              std::vector<std::string>& picked);
    // The request's check boxes in a row below the dialog, in order.
    static std::vector<QCheckBox*> addOptionBoxes(QFileDialog& dlg, const std::vector<FileOption>& options);
    // Shows folder in the dialog, keeping the typed file name; false (nothing
    // changes) when the folder does not exist.
    static bool showFolder(QFileDialog& dlg, const QString& folder);

private:
    QWidget* parent() const;
    // A box over a stay-on-top window stays on top as well.
    static void keepAboveParent(QWidget& box);
    FileResult fileDialog(const FileRequest& req, bool save);
    QString captionOf(const std::string& caption) const;
    QPointer<QWidget> owner_;
    std::string defaultCaption_;
};

} // namespace platform
