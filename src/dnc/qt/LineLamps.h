#pragma once
// A row of small lamps for the states of a serial line (data sent, data
// received, DSR, CTS), as the DNC panel and the Port Explorer show them:
// yellow while lit, red while not, grey while the line is not watched.
// A lamp that lights for a moment stays lit at least kMinLitMs, so that the
// flash of a single byte is seen (and is not lost when its on and off reach
// the window together).
#include <QElapsedTimer>
#include <QFrame>

#include <initializer_list>
#include <vector>

class QLabel;
class QTimer;

class LineLamps : public QFrame {
    Q_OBJECT
public:
    struct Spec {
        const char* name;    // the lamp's object name
        const char* caption; // its text
    };
    static constexpr int kMinLitMs = 150;

    // The lamps in a row, each as high as a line of text, shown grey.
    LineLamps(QWidget* parent, const char* name, std::initializer_list<Spec> lamps);

    QLabel* Lamp(int index) const { return lamps_[static_cast<size_t>(index)].label; }
    // Yellow or red (the lamp's "lit" property says which).
    void SetLit(QLabel* lamp, bool lit);
    // Grey, every lamp: the line is not watched.
    void ShowIdle();

private:
    enum class Shown { Idle, Off, On };
    struct Item {
        QLabel* label = nullptr;
        QTimer* hold = nullptr; // puts the lamp out once it has been seen lit
        qint64 litAt = 0;       // ms on clock_ when it lit
        Shown shown = Shown::Off;
    };
    Item* Find(QLabel* lamp);
    static void Show(Item& item, Shown shown);

    std::vector<Item> lamps_;
    QElapsedTimer clock_;
};
