#pragma once
// TAbout: the About box of Help > About. Name, version and build date of this
// program and a link; OK, or a click anywhere on it but the link, closes it;
// a click on the link opens its address with the desktop's program.
#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

class TAbout : public QDialog {
    Q_OBJECT
public:
    // link: a web address ("https://host/...", its host is the caption) or a
    // local file (the help index, captioned "Tessik help"). msgCaption: the
    // caption of the box that says the link could not be opened.
    TAbout(QWidget* owner, const std::string& link, const std::string& msgCaption);
    QLabel* lblWebLink = nullptr;
    QPushButton* cmdClose = nullptr;
    void lblWebLinkClick();

private:
    std::string link_;
    std::string msgCaption_;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};
