#pragma once
// The application object. Every exception that escapes an event, timer or
// slot handler reaches the installed exception handler (the frame's error
// box) instead of ending the program; the failed command is abandoned.
#include <QApplication>

#include <functional>
#include <string>

class TessikApplication : public QApplication {
public:
    using ExceptionHandler = std::function<void(const std::string& message)>;

    TessikApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Returns the previous handler. Without one, the message goes to stderr.
    ExceptionHandler setExceptionHandler(ExceptionHandler h);

    static TessikApplication* instance();

    // Runs f; an exception out of it goes to handler (its message; "" for
    // anything not derived from std::exception) and the result is false.
    static bool RunGuarded(const std::function<bool()>& f, const ExceptionHandler& handler);

private:
    ExceptionHandler handler_;
};
