#pragma once
// Key filters of the calculators' entry fields: a typed character the filter does
// not accept is dropped; control keys (backspace, arrows, shortcuts) always
// pass. Pasted text is not filtered; the computations treat text that is not a
// number as "not given".
#include <QObject>

#include <functional>

class QLineEdit;

class CalcKeyFilter : public QObject {
    Q_OBJECT
public:
    enum Mode {
        Unsigned,  // digits and the decimal separator ('.' enters it too)
        Signed,    // digits, the separator and '-'
        Digits,    // digits only
    };
    // Maps a typed character to the one to enter, or to 0 to drop it.
    using Mapper = std::function<QChar(QChar)>;

    static void install(QLineEdit* field, Mode mode);
    static void install(QLineEdit* field, Mapper mapper);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CalcKeyFilter(Mapper mapper, QObject* parent);
    Mapper mapper_;
};
