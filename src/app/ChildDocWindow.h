#pragma once
// The frame's view (DocWindow) of a document window TMDIChild, attached to
// the window as a child object: every TMDIChild in the frame's MDI area has
// one, whoever created it.
#include "app/DocWindow.h"

#include <QObject>

class TMDIChild;

class ChildDocWindow : public QObject, public DocWindow {
    Q_OBJECT
public:
    // The view of child, attached on first use.
    static ChildDocWindow* Of(TMDIChild& child);
    TMDIChild& Child() const { return child_; }

    QMdiSubWindow* Window() override;
    EditDocument& Document() override;
    EditView& View() override;
    std::string FileName() const override;
    void SetFileName(const std::string& name) override;
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    std::string FileExt() const override;
    void SetFileExt(const std::string& ext) override;
    bool LoadFile(const std::string& name, bool readOnly) override;
    bool LoadedWithNuls() const override;
    platform::FileIdentity DiskFile() const override;
    void SetDiskFile(const platform::FileIdentity& file) override;
    bool OpenedAsBinary() const override;
    void SetOpenedAsBinary(bool binary) override;
    void ApplyFileSettings() override;
    bool IsRelated() const override;
    bool IsRelatedTo(const DocWindow& opener) const override;
    bool IsReadOnly() const override;
    void SetReadOnly(bool readOnly) override;
    int DocType() const override;
    void SetDocType(int type) override;
    int ViewMode() const override;
    bool HoldsCompareFillers() const override;
    int64_t LastWriteTime() const override;
    void SetLastWriteTime(int64_t time) override;
    bool CloseQuery() override;
    void CloseWithoutQuestion() override;

private:
    explicit ChildDocWindow(TMDIChild& child);
    TMDIChild& child_;
};
