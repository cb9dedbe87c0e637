/*
 * Plays one brick-breaker round headlessly and measures how it went. WatchedGame hooks the game's
 * brick-hit handling to note which balls reached a breakable brick. RoundBot::play starts the
 * round from the menu, then repeats step: advance the fake clock, release all keys, steer while
 * playing, and run the game's update and paint. steer picks the released ball that lands soonest,
 * using landing's wall-only path simulation, and uses chooseOffset to decide where on the paddle
 * to meet it. After each step, lost lives are counted and given back, and noteTouches drains the
 * watched touches to track each ball's time without a touch.
 */
#include "RoundBot.h"

#include "tessarine/BrickList.h"
#include "tessarine/Platform.h"
#include "tessarine/TessarineGlobals.h"

#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"

#include "platform/testing/FakeClock.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace roundbot {

using namespace tessarine;

namespace {

// How far a falling ball is followed ahead, in steps.
constexpr int32_t kLookAhead = 800;

// x folded back into [low, high] as the side walls fold a ball's path.
int32_t foldBetween(int64_t x, int32_t low, int32_t high)
{
    const int64_t span = high - low;
    // A span of zero or less returns low, which also keeps the modulo below from dividing by zero.
    if (span <= 0)
        return low;
    // With low 10 and high 20, span is 10. x 27 gives t 17, which reflects to 10 + 20 - 17 = 13. x
    // 5 gives t -5, which wraps to 15, so the result is 15.
    int64_t t = (x - low) % (2 * span);
    if (t < 0)
        t += 2 * span;
    return static_cast<int32_t>(low + (t <= span ? t : 2 * span - t));
}

} // namespace

void WatchedGame::resolveBrickHit(Ball& ball, int32_t px16, int32_t py16, int32_t column,
                                  int32_t row, bool vertical)
{
    // Only a standing brick that is not hard counts as a touch; the game's own handling of the hit
    // always follows.
    const Brick* brick = brickList->brickAt(row, column);
    if (brick && brick->stands() && brick->type != Brick::TYPE_HARD)
        m_touched.insert(&ball);
    Tessarine::resolveBrickHit(ball, px16, py16, column, row, vertical);
}

std::set<const Ball*> WatchedGame::takeTouches()
{
    std::set<const Ball*> out;
    // Swapping with an empty set clears m_touched, so each touch is handed out once.
    out.swap(m_touched);
    return out;
}

// OR-ing in 1 keeps the xorshift state nonzero, since a zero state would only ever yield zero.
RoundBot::RoundBot(WatchedGame& game, uint32_t seed) : m_game(game), m_random(seed | 1) {}

uint32_t RoundBot::nextRandom()
{
    // xorshift32: the bot's own draws, apart from the game's generator.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    return m_random;
}

RoundResult RoundBot::play(int32_t round, int64_t capMillis)
{
    // Everything from the previous round is reset, including ball pointers that a new round could
    // otherwise match.
    m_result = RoundResult();
    m_result.round = round;
    m_lastTouch.clear();
    m_lastDy.clear();
    m_target = nullptr;
    // A new game at the given round, as "continue" starts one at the highest round opened.
    openLevel = round;
    gameInProgress = 0;
    m_game.chooseMenuItem(Tessarine::ITEM_CONTINUE);
    // No brick list after the menu choice means the round did not load.
    if (!brickList) {
        m_result.loaded = false;
        return m_result;
    }
    // Touches noted while the round loaded are dropped, so idle time starts clean.
    m_game.takeTouches();
    int32_t lives = m_game.lives;
    int64_t elapsed = 0;
    while (elapsed < capMillis) {
        step();
        elapsed += gamelib::GameLib::kStepMillis;
        // For example, lives going from 3 to 2 adds 1 here; lives is then refilled and the new
        // count becomes the baseline for the next step.
        if (m_game.lives < lives)
            m_result.livesLost += lives - m_game.lives;
        if (m_game.lives < Tessarine::kStartLives)
            m_game.lives = Tessarine::kStartLives;
        lives = m_game.lives;
        noteTouches(elapsed);
        // This is checked after noteTouches, so touches from the clearing step are still counted.
        if (gameState == STATE_LEVEL_CLEARED) {
            m_result.cleared = true;
            break;
        }
    }
    // The loop adds whole steps, so millis is always a multiple of kStepMillis.
    m_result.millis = elapsed;
    m_result.hitPointsLeft = brickList->remaining;
    return m_result;
}

void RoundBot::step()
{
    platform::FakeClock::step(gamelib::GameLib::kStepMillis);
    // Keys are released every step; steer sets only the ones it wants, so no press carries over.
    gamelib::keyLeft = gamelib::keyRight = gamelib::keyFire = 0;
    if (gameState == STATE_PLAYING)
        steer();
    m_game.update();
    m_game.paint();
}

// Follows the ball in sixteenths of a pixel, bouncing off the side walls and the top only. Bricks
// are not simulated.
int32_t RoundBot::landing(const Ball& ball, int32_t& landingX) const
{
    const Platform& pad = *paddle;
    int32_t x16 = ball.x16;
    int32_t y16 = ball.y16;
    int32_t vx = ball.speed * ball.dx;
    int32_t vy = ball.speed * ball.dy;
    const int32_t r = ball.radius;
    const int32_t rightWall = gamelib::screenWidth - ball.wallLeft;
    for (int32_t n = 1; n <= kLookAhead; ++n) {
        // The previous row is kept so that a ball passing the paddle's top within one step still
        // counts as landing.
        const int32_t oldY = y16 >> 4;
        x16 += vx;
        y16 += vy;
        const int32_t x = x16 >> 4;
        const int32_t y = y16 >> 4;
        if (y >= gamelib::screenHeight)
            return -1;
        if ((ball.wallLeft >= x - r && vx < 0) || (x + r >= rightWall && vx > 0))
            vx = -vx;
        if (y - r < ball.wallTop && vy < 0)
            vy = -vy;
        if (vy > 0 && y + r >= pad.y && oldY <= pad.y) {
            landingX = x;
            return n;
        }
    }
    return -1;
}

int32_t RoundBot::chooseOffset(int32_t landingX)
{
    const Platform& pad = *paddle;
    const int32_t radius = m_target ? m_target->radius : 4;
    // Offsets run from -reach to reach. For example, a paddle 32 wide with radius 4 gives reach 17
    // and 35 choices.
    const int32_t reach = std::max(0, pad.width / 2 + radius - 3);
    const int32_t span = 2 * reach + 1;
    // Now and then a plain guess, as a player's hand wavers.
    if (nextRandom() % 4 == 0)
        return static_cast<int32_t>(nextRandom() % static_cast<uint32_t>(span)) - reach;
    // Otherwise at a standing brick, one open from below when there is such a brick.
    BrickList& list = *brickList;
    std::vector<const Brick*> open;
    std::vector<const Brick*> all;
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            const Brick* b = list.brickAt(r, c);
            if (!b->counts())
                continue;
            all.push_back(b);
            // On the bottom row, the cell below may be null; that also makes the brick open.
            const Brick* below = list.brickAt(r + 1, c);
            if (!below || !below->stands())
                open.push_back(b);
        }
    const std::vector<const Brick*>& pool = open.empty() ? all : open;
    if (pool.empty())
        return 0;
    const Brick& aim = *pool[nextRandom() % pool.size()];
    // The aim point is the centre of the brick's bottom edge.
    const int32_t tx = aim.x + list.cellWidth / 2;
    const int32_t ty = aim.y + list.cellHeight;
    const int32_t low = gridLeft + radius;
    const int32_t high = gamelib::screenWidth - gridLeft - radius;
    // The height between the ball at the paddle's top and the brick's bottom edge.
    const int32_t rise = pad.y - radius - ty;
    int32_t best = 0;
    int32_t bestMiss = 1 << 30;
    for (int32_t v = -reach; v <= reach; ++v) {
        const int32_t dx = Ball::paddleDx(v);
        const int32_t dy = Ball::verticalSpeedFor(dx);
        // The sideways travel over that height is rise × dx / dy, done in 64 bits, then folded
        // between the walls.
        const int32_t reached =
            foldBetween(landingX + static_cast<int64_t>(rise) * dx / dy, low, high);
        const int32_t miss = std::abs(reached - tx);
        // On a tie, the smaller offset wins.
        if (miss < bestMiss || (miss == bestMiss && std::abs(v) < std::abs(best))) {
            bestMiss = miss;
            best = v;
        }
    }
    return best;
}

void RoundBot::steer()
{
    const Platform& pad = *paddle;
    BallArray& all = *m_game.balls;
    const Ball* falling = nullptr;
    const Ball* lowest = nullptr;
    int32_t soonest = 0;
    int32_t landingX = 0;
    for (int32_t i = 0; i < all.length; ++i) {
        const Ball& b = *all[i];
        if (!b.active)
            continue;
        // A held ball makes the bot press fire at once.
        if (!b.released) {
            gamelib::keyFire = 1;
            continue;
        }
        if (!lowest || b.y > lowest->y)
            lowest = &b;
        int32_t x = 0;
        // Only balls moving down are simulated; among those, the one with the fewest steps to land
        // wins.
        const int32_t n = b.dy > 0 ? landing(b, x) : -1;
        if (n > 0 && (!falling || n < soonest)) {
            falling = &b;
            soonest = n;
            landingX = x;
        }
    }
    if (pad.gunsOn)
        gamelib::keyFire = 1;
    int32_t goal = gamelib::screenWidth / 2;
    if (falling) {
        // The offset is drawn once per new target, so the aim holds steady through that ball's
        // descent.
        if (falling != m_target) {
            m_target = falling;
            m_offset = chooseOffset(landingX);
        }
        goal = landingX - m_offset;
        // Too far to meet it off-centre in time: meet it anyhow.
        if (std::abs(goal - pad.x) > soonest * pad.step)
            goal = landingX;
    } else {
        m_target = nullptr;
        if (lowest)
            goal = lowest->x;
    }
    // A one-pixel dead zone on each side keeps the paddle from twitching around its goal.
    gamelib::keyRight = goal > pad.x + 1;
    gamelib::keyLeft = goal < pad.x - 1;
}

void RoundBot::noteTouches(int64_t elapsed)
{
    const std::set<const Ball*> touched = m_game.takeTouches();
    const Platform& pad = *paddle;
    BallArray& all = *m_game.balls;
    for (int32_t i = 0; i < all.length; ++i) {
        const Ball* b = all[i].get();
        // Forgetting the ball here makes its idle time restart from its next launch.
        if (!b->active || !b->released || gameState != STATE_PLAYING) {
            // Held, out or between lives: its next flight starts afresh.
            m_lastTouch.erase(b);
            m_lastDy.erase(b);
            continue;
        }
        auto last = m_lastTouch.find(b);
        if (last == m_lastTouch.end())
            last = m_lastTouch.emplace(b, elapsed).first;
        const auto dy = m_lastDy.find(b);
        // The ball counts as coming off the paddle when dy turns from positive to negative while
        // it rests at the paddle's top.
        const bool offPaddle =
            dy != m_lastDy.end() && dy->second > 0 && b->dy < 0 && b->y == pad.y - b->radius;
        if (offPaddle || touched.count(b))
            last->second = elapsed;
        m_result.longestIdleMillis = std::max(m_result.longestIdleMillis, elapsed - last->second);
        // dy is stored so the next step can detect that turn.
        m_lastDy[b] = b->dy;
    }
}

} // namespace roundbot
