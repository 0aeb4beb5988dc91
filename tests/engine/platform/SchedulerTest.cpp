/*
 * Steps a Scheduler by hand with fixed frame times and checks which callbacks run, in what order
 * and with what time argument. Each test has its own Scheduler, so no timers carry over. A timer
 * is identified by its target and a name, an update callback by its target. Where times add up to
 * an interval, the steps are exact in binary, such as 0.125 or 0.25, so the sums meet it without
 * rounding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Scheduler.h"

namespace {

using engine::Scheduler;

// Only the addresses are used, as distinct targets; the values do not matter.
int targetA, targetB, targetC;

TEST(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrder) {
  Scheduler s;
  std::string order;
  s.scheduleUpdate(&targetA, 1, false, [&](float) { order += "a"; });
  s.scheduleUpdate(&targetB, -1, false, [&](float) { order += "b"; });
  s.scheduleUpdate(&targetC, 1, false, [&](float) { order += "c"; });
  s.update(0.1f);
  EXPECT_EQ(order, "bac");
}

TEST(SchedulerTest, TimerFiringTable) {
  // Here repeat counts the firings after the first one, and expectedArgs lists the time passed to
  // each call.
  struct Case {
    const char* what;
    float interval;
    unsigned repeat;
    float delay;
    float dt;
    int frames;
    std::vector<float> expectedArgs;
  };
  // Ten frames of 0.125 make 1.25, so a 0.5 timer fires after frames 4 and 8 and keeps 0.25. In
  // the delay case the first call comes at 0.5 with the delay as its argument, then two more
  // follow at 1.5 and 2.5. The frames after that would expose a fourth.
  const Case cases[] = {
      {"short frames add up to the interval", 0.5f, Scheduler::kRepeatForever, 0, 0.125f, 10, {0.5f, 0.5f}},
      {"a long frame catches up whole intervals", 0.5f, Scheduler::kRepeatForever, 0, 1.25f, 1, {0.5f, 0.5f}},
      {"zero interval fires once per frame with the frame time",
       0,
       Scheduler::kRepeatForever,
       0,
       0.25f,
       3,
       {0.25f, 0.25f, 0.25f}},
      {"delay, then repeat more times, then stop", 1.0f, 2, 0.5f, 0.25f, 20, {0.5f, 1.0f, 1.0f}},
      {"one-shot after a delay", 0, 0, 3.0f, 1.0f, 10, {3.0f}},
      {"one-shot without a delay fires on the next frame", 0, 0, 0, 0.2f, 5, {0.2f}},
  };
  for (const auto& c : cases) {
    Scheduler s;
    std::vector<float> args;
    s.schedule([&](float dt) { args.push_back(dt); }, &targetA, c.interval, c.repeat, c.delay, false, "t");
    for (int i = 0; i < c.frames; ++i) s.update(c.dt);
    EXPECT_EQ(args, c.expectedArgs) << c.what;
  }
}

TEST(SchedulerTest, ExhaustedTimersUnscheduleThemselves) {
  Scheduler s;
  s.schedule([](float) {}, &targetA, 0, 0, 1.0f, false, "once");
  EXPECT_TRUE(s.isScheduled("once", &targetA));
  s.update(1.0f);
  EXPECT_FALSE(s.isScheduled("once", &targetA));
}

TEST(SchedulerTest, UnschedulingInsideACallbackTakesEffectAtOnce) {
  Scheduler s;
  int a = 0, b = 0;
  s.schedule(
      [&](float) {
        ++a;
        // The timer "b" was added later and has not had its turn in this update, so it must not
        // run at all.
        s.unschedule("b", &targetB);
        // The timer removes itself from inside its own callback; the second update below shows
        // that it stays gone.
        s.unschedule("a", &targetA);
      },
      &targetA, 0, Scheduler::kRepeatForever, 0, false, "a");
  s.schedule([&](float) { ++b; }, &targetB, 0, Scheduler::kRepeatForever, 0, false, "b");
  s.update(0.1f);
  s.update(0.1f);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST(SchedulerTest, SchedulingInsideACallbackStartsNextUpdate) {
  Scheduler s;
  int inner = 0;
  s.scheduleUpdate(&targetA, 0, false, [&](float) {
    // The guard keeps later updates from scheduling the same timer again.
    if (!s.isScheduled("inner", &targetB))
      s.schedule([&](float) { ++inner; }, &targetB, 0, Scheduler::kRepeatForever, 0, false, "inner");
  });
  s.update(0.1f);
  EXPECT_EQ(inner, 0);
  s.update(0.1f);
  EXPECT_EQ(inner, 1);
}

TEST(SchedulerTest, PausedTargetsKeepTheirTimeUntilResumed) {
  Scheduler s;
  int fired = 0, updates = 0;
  s.schedule([&](float) { ++fired; }, &targetA, 1.0f, Scheduler::kRepeatForever, 0, false, "t");
  s.scheduleUpdate(&targetA, 0, false, [&](float) { ++updates; });
  s.update(0.75f);
  s.pauseTarget(&targetA);
  // These 5 seconds must not count. The 0.75 from before the pause and the 0.25 after it make
  // exactly 1.0, so the timer fires once.
  s.update(5.0f);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(updates, 1);
  s.resumeTarget(&targetA);
  s.update(0.25f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(updates, 2);
}

TEST(SchedulerTest, RescheduleKeepsOneTimerAndUnscheduleAllForTargetStopsEverything) {
  Scheduler s;
  int fired = 0;
  s.schedule([&](float) { ++fired; }, &targetA, 1.0f, Scheduler::kRepeatForever, 0, false, "t");
  // The callbacks add 1, 100 and 1000, so the total tells which of them ran. After 0.5 it is 1:
  // the new interval applied, but to the first callback.
  s.schedule([&](float) { fired += 100; }, &targetA, 0.5f, Scheduler::kRepeatForever, 0, false, "t");
  s.update(0.5f);
  EXPECT_EQ(fired, 1) << "same key: the interval changes, the callback stays";
  s.scheduleUpdate(&targetA, 0, false, [&](float) { fired += 1000; });
  // Removes the timer and the update callback together, so a whole second more leaves the total at
  // 1.
  s.unscheduleAllForTarget(&targetA);
  s.update(1.0f);
  EXPECT_EQ(fired, 1);
}

}  // namespace
