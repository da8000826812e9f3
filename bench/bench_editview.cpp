// Opens a generated 1,000,000-line G-code program (about 30 MB) in an editor
// view with NC colouring and prints how long it takes until the view is usable
// (load, first paint, caret moves, scrolling to the end) and the resident
// memory against the file size. Run offscreen or under xvfb-run.
#include "BenchUsage.h"
#include "BenchMemory.h"
#include "syntaxedit/EditView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string GenerateProgram(int lines)
{
    std::string s;
    s.reserve(static_cast<size_t>(lines) * 34);
    char buf[128];
    s += "%\r\nO1000 (BENCH PROGRAM)\r\n";
    for (int i = 0; i < lines - 3; ++i) {
        if (i % 5000 == 0)
            std::snprintf(buf, sizeof buf, "N%d T%d M6 (TOOL %d)\r\n", i, i % 20 + 1, i % 20 + 1);
        else
            std::snprintf(buf, sizeof buf, "N%d G1 X%.3f Y%.3f\r\n", i, (i % 997) * 0.125,
                          (i % 463) * 0.25);
        s += buf;
    }
    s += "M30\r\n";
    return s;
}

QString FanucLikeScheme()
{
    QString x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SchemeList root='Main'>\r\n";
    auto scheme = [&](const QString& name, const QString& re) {
        x += "<Scheme name='" + name + "'>\r\n    <Regex token0='" + name + "'>" + re + "</Regex>\r\n</Scheme>\r\n";
    };
    QStringList order{"comment", "function", "keyword", "toolchange", "seqno"};
    scheme("comment", "\\(.*?\\)|[\\(%;].*");
    scheme("function", "(?i)SIN|COS|TAN|ATAN|ASIN|ACOS|ROUND|FIX|FUP|ABS|SQRT|EQ|NE|GT|LT|GE|LE|AND|OR|XOR");
    scheme("keyword", "(?i)IF|GOTO|WHILE|THEN|DO|END");
    scheme("toolchange", "[Mm]0*6{1}([^\\d]|$)??(?=[^\\d]|$)");
    scheme("seqno", "[Nn]{1}[+/-]?\\d*\\.?\\d*");
    for (char c = 'Z'; c >= 'A'; --c) {
        if (c == 'N')
            continue;
        const QString name = QString(QChar(c)).toLower() + "word";
        scheme(name, QString("[%1%2]{1}[+/-]?\\d*\\.?\\d*").arg(QChar(c)).arg(QChar(c).toLower()));
        order << name;
    }
    scheme("variable", "[#]{1}[+/-]?\\d*\\.?\\d*");
    order << "variable";
    x += "<Scheme name='Main'";
    for (int i = 0; i < order.size(); ++i)
        x += QString(" inherit%1='%2'").arg(i).arg(order[i]);
    x += " defaultToken='default' keywordsIgnoreCase='true'/>\r\n</SchemeList>";
    return x;
}

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_editview   (no arguments: a generated 1,000,000-line program)"))
        return 0;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string program = GenerateProgram(1000000);
    const double fileMb = static_cast<double>(program.size()) / 1e6;
    const long rssBefore = StatusKb("VmRSS:");
    std::printf("program: 1000000 lines, %.1f MB\n", fileMb);

    QElapsedTimer total;
    total.start();
    QElapsedTimer t;
    t.start();
    EditDocument doc;
    doc.SetSyntaxScheme("FanucSyntax", FanucLikeScheme());
    doc.SetColorScheme("DefaultColor", "<Attributes><Token name='comment' textColor='blue'/>"
                                       "<Token name='toolchange' backgroundColor='yellow'/></Attributes>");
    doc.SetActiveColorScheme("DefaultColor");
    doc.SetActiveSyntaxScheme("FanucSyntax");
    EditView view;
    view.SetDocument(&doc);
    view.resize(1000, 800);
    doc.BeginBulkLoad();
    doc.Reserve(static_cast<long>(program.size()));
    for (size_t at = 0; at < program.size(); at += 65534)
        doc.AppendText(std::string_view(program).substr(at, 65534));
    doc.EndBulkLoad();
    doc.SetModified(false);
    std::printf("load into document: %.1f ms\n", Ms(t));

    t.restart();
    view.show();
    app.processEvents();
    view.grab();
    std::printf("show and first paint: %.1f ms (styled %ld bytes)\n", Ms(t), view.LastStyledBytes());

    t.restart();
    for (int i = 0; i < 20; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&view, &down);
        view.grab();
    }
    std::printf("20 caret moves down with paint: %.1f ms\n", Ms(t));

    t.restart();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&view, &end);
    view.grab();
    std::printf("Ctrl+End (scroll to the end) with paint: %.1f ms (styled %ld bytes), caret line %d\n", Ms(t),
                view.LastStyledBytes(), view.CaretLine());

    t.restart();
    for (int i = 0; i < 20; ++i) {
        QKeyEvent up(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
        QApplication::sendEvent(&view, &up);
        view.grab();
    }
    std::printf("20 page-ups at the end with paint: %.1f ms\n", Ms(t));

    t.restart();
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "X");
    QApplication::sendEvent(&view, &typed);
    view.grab();
    std::printf("first keystroke near the end with paint: %.1f ms\n", Ms(t));
    t.restart();
    for (int i = 0; i < 10; ++i) {
        QKeyEvent more(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, "Y");
        QApplication::sendEvent(&view, &more);
        view.grab();
    }
    std::printf("10 more keystrokes with paint: %.1f ms\n", Ms(t));

    t.restart();
    view.SetCaret(500000, 0);
    view.EnsureLineVisible(500000);
    view.grab();
    std::printf("jump to the middle with paint: %.1f ms, token at caret '%s'\n", Ms(t),
                view.TokenAt(view.CaretPosition()).toLatin1().constData());

    const double usable = Ms(total);
    const long rss = StatusKb("VmRSS:") - rssBefore;
    const long peak = StatusKb("VmHWM:");
    std::printf("usable (all of the above): %.1f ms  [limit 2000 ms]\n", usable);
    std::printf("resident memory added: %.1f MB = %.2fx file size  [limit 10x]; peak RSS %.1f MB (incl. the "
                "generated text)\n",
                rss / 1024.0, rss / 1024.0 / fileMb, peak / 1024.0);
    return 0;
}
