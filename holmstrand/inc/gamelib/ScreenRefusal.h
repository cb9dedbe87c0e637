// A screen whose data turns out missing or damaged, at its start or later in its run.
#pragma once

#include "gamelib/GameInterface.h"

#include "lang/DExceptionBase.h"

namespace gamelib {

// Tells the player what failed in a box "The screen cannot start!" with `e` (and on the error
// output), stops `screen` and starts a fresh main menu in its place. Takes `e`. A screen that
// calls it on itself must not touch its own state afterwards: it has been stopped.
void giveUpScreen(const GameInterfacePtr& screen, qev::lang::DExceptionBase* e);

} // namespace gamelib
