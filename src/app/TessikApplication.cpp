/*
 * Passes each Qt event through a guarded call, so that an exception thrown by a handler turns into
 * a report and a false result from notify.
 */
#include "app/TessikApplication.h"

#include <cstdio>
#include <exception>

TessikApplication::TessikApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TessikApplication* TessikApplication::instance()
{
    // Null when there is no application object yet, or when it is of another class.
    return dynamic_cast<TessikApplication*>(QCoreApplication::instance());
}

TessikApplication::ExceptionHandler TessikApplication::setExceptionHandler(ExceptionHandler h)
{
    // After the swap h holds the old handler, so a caller can put it back later.
    std::swap(handler_, h);
    return h;
}

bool TessikApplication::RunGuarded(const std::function<bool()>& f, const ExceptionHandler& handler)
{
    auto report = [&](const std::string& m) {
        if (handler)
            handler(m);
        else
            std::fprintf(stderr, "%s\n", m.c_str());
    };
    try {
        return f();
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("");
    }
    return false;
}

bool TessikApplication::notify(QObject* receiver, QEvent* event)
{
    // handler_ goes in by reference and is read when something is thrown, so a handler installed
    // during the event already applies to it.
    return RunGuarded([&] { return QApplication::notify(receiver, event); }, handler_);
}
