#include "shell/preload.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantrel::shell::Preload;

namespace {

// What each asker got: the preloaded text, or "fresh" when told to read again.
struct Askers {
  Preload<std::string> p;
  std::vector<std::string> got;
  void ask() {
    if (!p.take([this](std::string r) { got.push_back(r); })) got.push_back("fresh");
  }
};

}  // namespace

TEST(Preload, OnlyTheFirstAskerGetsTheResultWhetherItCameBeforeOrAfter) {
  Askers early;  // asks while the read is still on its way
  early.p.start();
  early.ask();
  EXPECT_TRUE(early.got.empty());
  early.p.finish("doc");
  early.ask();
  EXPECT_EQ(early.got, (std::vector<std::string>{"doc", "fresh"}));

  Askers late;  // asks once it is there
  late.p.start();
  late.p.finish("doc");
  late.ask();
  late.ask();
  EXPECT_EQ(late.got, (std::vector<std::string>{"doc", "fresh"}));
}

TEST(Preload, AWriteInBetweenSendsLaterAskersToAFreshRead) {
  for (const bool finished_first : {false, true}) {
    Askers r;
    r.p.start();
    if (finished_first) r.p.finish("old");
    r.p.invalidate();
    r.ask();
    if (!finished_first) r.p.finish("old");
    EXPECT_EQ(r.got, (std::vector<std::string>{"fresh"})) << finished_first;
  }
  // an asker already waiting was ahead of the write: the read answers it
  Askers waiting;
  waiting.p.start();
  waiting.ask();
  waiting.p.invalidate();
  waiting.p.finish("doc");
  EXPECT_EQ(waiting.got, (std::vector<std::string>{"doc"}));
}

TEST(Preload, NothingStartedMeansAFreshRead) {
  Askers r;
  r.ask();
  r.p.finish("stray");
  r.ask();
  EXPECT_EQ(r.got, (std::vector<std::string>{"fresh", "fresh"}));
}

TEST(Preload, SaysWhenTheResultHasBeenHandedOver) {
  for (const bool asked_first : {false, true}) {
    Askers r;
    int handed = 0;
    r.p.after_answer([&] { handed++; });
    r.p.start();
    if (asked_first) r.ask();
    r.p.finish("doc");
    EXPECT_EQ(handed, asked_first ? 1 : 0) << asked_first;
    if (!asked_first) r.ask();
    r.ask();  // a fresh read: nothing handed over
    EXPECT_EQ(handed, 1) << asked_first;
  }
  // a result nobody takes is not handed over
  Askers dropped;
  int handed = 0;
  dropped.p.after_answer([&] { handed++; });
  dropped.p.start();
  dropped.p.invalidate();
  dropped.p.finish("doc");
  dropped.ask();
  EXPECT_EQ(handed, 0);
}
