/*
 * Runs a handler and turns whatever it throws into an error box, choosing the text by exception
 * type.
 */
#include "ui/HandlerGuard.h"

#include "platform/AnsiQString.h"
#include "ui/MessageSeam.h"
#include "util/PollinatorError.h"

#include <new>

void RunGuarded(QWidget* owner, const std::function<void()>& handler)
{
    // std::bad_alloc derives from std::exception, so its clause must stay ahead of the general one
    // to keep its own message.
    try {
        handler();
    } catch (const PollinatorError& error) {
        Messages().showError(owner, AnsiToQString(error.what()));
    } catch (const std::bad_alloc&) {
        Messages().showError(owner, QStringLiteral("内存不足"));
    } catch (const std::exception& error) {
        Messages().showError(owner, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        // Nothing may unwind through Qt's frames, whatever was thrown.
        Messages().showError(owner, QStringLiteral("未知错误"));
    }
}
