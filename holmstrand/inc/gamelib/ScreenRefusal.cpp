#include "gamelib/ScreenRefusal.h"

#include "gamelib/GameLib.h"

#include "ErrorBox.h"

#include <string>

namespace gamelib {

void giveUpScreen(const GameInterfacePtr& screen, qev::lang::DExceptionBase* e)
{
    // A screen left half made would stand still and ignore every key: the player is told what
    // failed and gets a fresh main menu instead.
    const std::u16string text = u"The screen cannot start!\n" + host::exceptionDescription(*e);
    host::reportToStderr(*e);
    delete e;
    tolerant([&] { screen->stop(); });
    currentScreen = nullptr;
    host::showError(text);
    GameLib::showMainMenu();
}

} // namespace gamelib
