// One step of play: input, the actors, lives, the level jump and the particles.
#include "gamelib/ScreenPicture.h"
#include "tessarine/BrickList.h"
#include "tessarine/Platform.h"
#include "tessarine/Tessarine.h"
#include "tessarine/TessarineGlobals.h"

#include "gamelib/GameLib.h"
#include "gamelib/GameMenu.h"
#include "gamelib/GameStatics.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SoundBank.h"

namespace tessarine {

using gamelib::screenHeight;
using gamelib::screenWidth;
using qev::lang::DStringPtr;
using qev::microedition::lcdui::DImage;

// Claims free rows of the particle table for one burst at (px, py). A row holds the kind (0 means
// free), x and y in 16.16 fixed point, the x and y speeds, the age in steps and the brick type.
void Tessarine::spawnParticles(int32_t count, int32_t kind, int32_t px, int32_t py,
                               int32_t brickType)
{
    if (!particles)
        return;
    qev::lang::DintArray2d& table = *particles;
    int32_t filled = 0;
    // Stops after count rows or at the end of the table, so a nearly full table gives a smaller
    // burst and no error.
    for (int32_t i = 0; i < table.length && filled < count; ++i) {
        qev::lang::DintArray& p = *table[i];
        if (p[0] != 0)
            continue;
        p[0] = kind;
        // The shift goes through uint32_t so that a negative coordinate gets its 16.16 form
        // without a signed left shift.
        p[1] = static_cast<int32_t>(static_cast<uint32_t>(px) << 16);
        p[2] = static_cast<int32_t>(static_cast<uint32_t>(py) << 16);
        p[5] = 0;
        p[6] = brickType;
        // Each speed is nextRandom() % 7 quarter pixels (16384 in 16.16), so a remainder of 5
        // moves 1.25 pixels per step.
        p[3] = (nextRandom() % 7) * 16384;
        p[4] = (nextRandom() % 7) * 16384;
        ++filled;
    }
}

void Tessarine::moveParticles()
{
    if (!particles)
        return;
    qev::lang::DintArray2d& table = *particles;
    const int64_t right = static_cast<int64_t>(screenWidth) * 65536;
    const int64_t bottom = static_cast<int64_t>(screenHeight) * 65536;
    for (int32_t i = 0; i < table.length; ++i) {
        qev::lang::DintArray& p = *table[i];
        if (p[0] == 0)
            continue;
        // The bounds are tested before the move, so a particle is freed on the step after it
        // leaves. There is no top bound, so a particle thrown upward stays live and falls back
        // under the half-pixel gravity added to its vertical speed below.
        if (p[1] < 0 || p[1] >= right || p[2] >= bottom) {
            p[0] = 0;
            continue;
        }
        p[1] += p[3];
        p[2] += p[4];
        p[4] += 8192;
        p[5] += 1;
        // Kind 3 is freed once its age reaches 25 steps, every other kind at 50.
        if ((p[0] == 3 && p[5] > 24) || p[5] > 49)
            p[0] = 0;
    }
}

void Tessarine::playStep()
{
    moveParticles();
    // While bricks remain, bonuses (which may change lives), balls, bullets and then enemies run,
    // after the particles have moved.
    if (brickList->remaining > 0) {
        lives = paddle->collectBonuses(lives, ballCapacity);
        processBalls();
        paddle->updateBullets();
        processEnemies();
        return;
    }
    // With no bricks left the cleared state starts here, once: anyKey and the canvas keys are
    // cleared and the level's picture is drawn into a blank screen picture that brickList keeps.
    setState(STATE_LEVEL_CLEARED);
    gamelib::anyKey = 0;
    stateTime = now();
    gamelib::tolerant([&] {
        qev::microedition::lcdui::DImagePtr shown = gamelib::blankScreenPicture();
        brickList->picture = shown;
        gamelib::GameLib::drawPicture(BrickList::pictureOf(level), shown->getGraphics());
    });
    gamelib::ScreenCanvas::clearKeys();
}

void Tessarine::levelJump()
{
    using gamelib::levelJumpSequence;
    const int32_t n = gamelib::levelJumpNumber;
    // The flag is cleared before any check, so a rejected jump is dropped and not tried again on
    // the next pass.
    gamelib::levelJumpFlag = 0;
    // Both places must have been digits and the level must exist; anything else is ignored.
    bool digits = true;
    // The digit test runs only when the sequence exists and has at least five entries; otherwise
    // the range of n alone decides.
    if (levelJumpSequence && levelJumpSequence->length >= 5)
        for (int32_t i = 3; i < 5; ++i)
            digits = digits && (*levelJumpSequence)[i] >= 0 && (*levelJumpSequence)[i] <= 9;
    if (!digits || n < 1 || n > levelCount)
        return;
    level = n;
    setState(STATE_GET_READY);
    // A jump restarts the chosen level with kStartLives and cleared actors, and leaves the score
    // alone. openLevel only rises here and is saved only when it does.
    lives = kStartLives;
    gamelib::anyKey = 0;
    resetActors();
    // A level the data cannot give is not opened: the game has gone back to the main menu.
    if (!loadLevelOrGiveUp(level))
        return;
    if (openLevel < level) {
        openLevel = level;
        saveOpenLevel();
    }
    stateTime = now();
}

void Tessarine::handleInput()
{
    stateTime = now();
    Platform& pad = *paddle;
    // Right wins when both directions are held. Keys and pointer can both move the paddle in the
    // same step.
    if (gamelib::keyRight || gamelib::keyAction14)
        pad.move(1);
    else if (gamelib::keyLeft || gamelib::keyAction15)
        pad.move(0);
    if (gamelib::pointerPressed) {
        // A dead zone: with pad.x at 97, a pointer at 100 (3) leaves the paddle, 101 (4) moves it
        // right and 93 (-4) moves it left.
        if (gamelib::pointerX - pad.x > 3)
            pad.move(1);
        if (gamelib::pointerX - pad.x <= -4)
            pad.move(0);
    }
    if (gamelib::keyUp || gamelib::keyFire || gamelib::doubleTap) {
        gamelib::anyKey = 0;
        gamelib::doubleTap = 0;
        BallArray& all = *balls;
        for (int32_t i = 0; i < all.length; ++i)
            all[i]->released = 1;
        if (pad.morphNumber == Platform::MORPH_GUNS)
            pad.startGunFlash();
        // fireGuns runs on every fire press, whatever the morph; only the flash depends on
        // MORPH_GUNS.
        pad.fireGuns();
    }
    if (gamelib::levelJumpFlag)
        levelJump();
}

void Tessarine::loseLife()
{
    paddle->ballsInPlay -= 1;
    // A life goes only with the last ball in play. lives can reach zero or less here, and this
    // method makes no game-over check.
    if (paddle->ballsInPlay < 1) {
        lives -= 1;
        playSoundOnce(SOUND_DIE);
        resetActors();
        setState(STATE_GET_READY);
        stateTime = now();
    }
}

void Tessarine::gameOver()
{
    gamelib::stopAllSounds();
    highscoreMenu->loadHighscores(kHighscoreTable, gamelib::tessarineName
                                                       ? gamelib::tessarineName
                                                       : DStringPtr(u"tessarine"));
    useKeyMap(0);
    // A qualifying score goes to name entry with score, level and lives left as they are;
    // otherwise they reset and the main menu is rebuilt. Both paths end in STATE_MENU.
    if (highscoreMenu->isHighscore(score())) {
        gameMenu->startNameEntry();
    } else {
        setScore(0);
        level = 1;
        lives = kStartLives;
        gameInProgress = 0;
        buildMainMenu();
    }
    setState(STATE_MENU);
}

void Tessarine::resetActors()
{
    // Lives and score are kept; only particles, enemies, balls and the paddle are reset.
    if (particles)
        for (int32_t i = 0; i < particles->length; ++i)
            (*(*particles)[i])[0] = 0;
    EnemyArray& es = *enemies;
    for (int32_t i = 0; i < es.length; ++i)
        if (es[i]->active)
            es[i]->destroy();
    BallArray& all = *balls;
    for (int32_t i = 0; i < all.length; ++i) {
        Ball& b = *all[i];
        b.speed = 2;
        b.speedCounter = 0;
        b.setActive(false);
        b.setKind(0);
    }
    paddle->reset();
}

// Moves the active balls to the front in their order: [A,_,_,B,C] becomes [A,B,_,_,C] and then
// [A,B,C,_,_].
void Tessarine::compactBalls()
{
    BallArray& all = *balls;
    for (int32_t i = 0; i < all.length; ++i) {
        if (all[i]->active)
            continue;
        int32_t j = i + 1;
        while (j < all.length && !all[j]->active)
            ++j;
        if (j >= all.length)
            return;
        BallPtr moved = all[j];
        all[j] = all[i];
        all[i] = moved;
    }
}

void Tessarine::processEnemies()
{
    Platform& pad = *paddle;
    BallArray& all = *balls;
    for (int32_t e = 0; e < enemies->length; ++e) {
        Enemy& enemy = *(*enemies)[e];
        if (!enemy.active)
            enemy.tryAppear();
        if (enemy.active)
            enemy.wander();
        for (int32_t i = 0; i < all.length; ++i) {
            Ball& ball = *all[i];
            // enemy.active is checked again for each ball, because an earlier hit in this loop or
            // a reset in loseLife destroys the enemy.
            if (!ball.active || !enemy.active)
                continue;
            const int64_t ddx = ball.x - enemy.x;
            const int64_t ddy = ball.y - enemy.y;
            // The hit test avoids roots: (radius + height) * (radius + width) is the squared
            // reach. Radius 3, height 8 and width 10 give 143, so a ball at dx 10, dy 6 (136)
            // hits.
            if (static_cast<int64_t>(ball.radius + enemy.height) * (ball.radius + enemy.width) <
                ddy * ddy + ddx * ddx)
                continue;
            // An enemy that is not a swallower, or a ball bigger than size 2, ends the enemy: the
            // ball reverses both speeds, one point is scored and ten kind-2 particles are spawned.
            if (enemy.variant != Enemy::SWALLOWER || ball.size > 2) {
                enemy.destroy();
                ball.dx = -ball.dx;
                ball.dy = -ball.dy;
                setScore(score() + 1);
                playSoundOnce(SOUND_HIT_BRICK);
                spawnParticles(10, 2, ball.x, ball.y, 0);
                continue;
            }
            // If the last ball in play is swallowed, the player loses a life; loseLife takes
            // ballsInPlay from 1 to 0 and so resets the actors whenever it is called here.
            if (pad.ballsInPlay == 1) {
                if (lives <= 0) {
                    pad.ballsInPlay = 1;
                    loseLife();
                    continue;
                }
                lives -= 1;
                if (lives == 0) {
                    pad.ballsInPlay = 1;
                    loseLife();
                    continue;
                }
                playSoundOnce(SOUND_DIE);
                // The first inactive ball becomes the new one. With none free, the life is still
                // paid, but the ball stays in play and the enemy stays a swallower.
                int32_t slot = 0;
                while (slot < all.length && all[slot]->active)
                    ++slot;
                if (slot < all.length) {
                    Ball& fresh = *all[slot];
                    fresh.released = 0;
                    fresh.active = 1;
                    fresh.radius = ball.radius;
                    fresh.resetOnPlatform(pad.x + fresh.radius, pad.y - 1);
                    ball.active = 0;
                    enemy.carriedBall = all[i];
                    enemy.variant = Enemy::CARRIER;
                }
            } else {
                // With other balls in play the swallowed ball only leaves play, and no life is
                // lost.
                ball.active = 0;
                enemy.carriedBall = all[i];
                enemy.variant = Enemy::CARRIER;
                pad.ballsInPlay -= 1;
            }
        }
    }
}

} // namespace tessarine
