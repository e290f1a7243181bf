// SPDX-License-Identifier: GPL-3.0-or-later
// The stderr progress of add: a redrawn bar on a terminal, a plain line every few seconds else.
#include <gtest/gtest.h>

#include "Terminal.h"
#include "ProgressBar.h"

namespace {

struct Recorder {
    double now = 100.0;
    std::string text;

    ProgressBar Bar(bool terminal, bool escapes = true)
    {
        return ProgressBar(terminal, [this](const wxString& t) { text += Utf8(t); },
                           [this] { return now; }, escapes);
    }
};

TEST(ProgressBar, OnATerminalRedrawsOneLineWithPercentRateAndTimeLeft)
{
    Recorder out;
    ProgressBar bar = out.Bar(true);
    out.now += 2.0;
    bar.Update(50'000'000, 200'000'000);  // 50 MB in 2 s: 25 MB/s, 150 MB left: 6 s
    EXPECT_EQ(out.text, "\r[#######-----------------------]  25.0 %  25.0 MB/s  0:06 left\x1b[K");
    out.text.clear();
    out.now += 2.0;
    bar.Update(200'000'000, 200'000'000);
    bar.Finish();
    EXPECT_EQ(out.text, "\r[##############################] 100.0 %  50.0 MB/s  0:00 left\x1b[K\n");
}

// TERM=dumb (an editor's shell, a serial console) shows escape sequences as text: a shorter
// line covers the longer one before it with spaces instead.
TEST(ProgressBar, OnATerminalWithoutEscapesRedrawsWithSpacesAlone)
{
    Recorder out;
    ProgressBar bar = out.Bar(true, false);
    bar.Stage(wxT("Checking the image ..."));
    out.now += 2.0;
    bar.Update(50'000'000, 200'000'000);
    bar.Flushing();
    bar.Finish();
    EXPECT_EQ(out.text.find('\x1b'), std::string::npos) << out.text;
    const std::string bar25 = "[#######-----------------------]  25.0 %  25.0 MB/s  0:06 left";
    const std::string flushing = "Flushing to the drive ...";
    EXPECT_EQ(out.text, "\rChecking the image ...\r" + bar25 + "\r" + flushing +
                            std::string(bar25.size() - flushing.size(), ' ') + "\n");
}

TEST(ProgressBar, OnlyADumbOrUnsetTermHasNoEscapes)
{
    EXPECT_TRUE(TermHasEscapes("xterm-256color"));
    EXPECT_TRUE(TermHasEscapes("linux"));
    EXPECT_FALSE(TermHasEscapes("dumb"));
    EXPECT_FALSE(TermHasEscapes(""));
    EXPECT_FALSE(TermHasEscapes(nullptr));
}

TEST(ProgressBar, ElsewhereWritesAPlainLineEveryFiveSeconds)
{
    Recorder out;
    ProgressBar bar = out.Bar(false);
    out.now += 1.0;
    bar.Update(10'000'000, 100'000'000);
    for (int i = 0; i < 8; ++i) {  // 4 s of updates every 500 ms: nothing new
        out.now += 0.5;
        bar.Update(10'000'000 + i * 1'000'000, 100'000'000);
    }
    out.now += 1.0;  // 6 s after the first line
    bar.Update(60'000'000, 100'000'000);
    bar.Finish();
    EXPECT_EQ(out.text, "Writing game parts:  10.0 %  10.0 MB/s  0:09 left\n"
                        "Writing game parts:  60.0 %  10.0 MB/s  0:04 left\n");
}

// The page cache takes the first hundreds of MB at once; the drive then sets the pace, and the
// rate and the time left must follow it within seconds, not stay near the first burst's average.
TEST(ProgressBar, RateAndTimeLeftFollowTheLastSecondsNotTheWholeRun)
{
    Recorder out;
    ProgressBar bar = out.Bar(true);
    out.now += 1.0;
    bar.Update(500'000'000, 1'000'000'000);  // a burst into memory: 500 MB in 1 s
    for (int second = 1; second <= 10; ++second) {  // then the drive's 20 MB/s
        out.now += 1.0;
        bar.Update(500'000'000 + second * 20'000'000, 1'000'000'000);
    }
    // 700 MB after 11 s: 20 MB/s over the last 5 s, 300 MB left: 15 s.
    const std::string last = out.text.substr(out.text.rfind('\r'));
    EXPECT_EQ(last, "\r[#####################---------]  70.0 %  20.0 MB/s  0:15 left\x1b[K");
}

TEST(ProgressBar, FlushingReplacesTheFrozenPercentage)
{
    Recorder terminal;
    ProgressBar bar = terminal.Bar(true);
    terminal.now += 1.0;
    bar.Update(99'000'000, 100'000'000);
    terminal.text.clear();
    bar.Flushing();
    EXPECT_EQ(terminal.text, "\rFlushing to the drive ...\x1b[K");

    Recorder plain;
    ProgressBar line = plain.Bar(false);
    line.Update(99'000'000, 100'000'000);
    plain.now += 0.5;
    line.Flushing();  // said at once, though the last line is only 0.5 s old
    plain.now += 0.5;
    line.Flushing();
    EXPECT_EQ(plain.text, "Writing game parts:  99.0 %  --.- MB/s  --:-- left\n"
                          "Flushing to the drive ...\n");
}

TEST(ProgressBar, BeforeAnyByteTheRateIsUnknown)
{
    Recorder out;
    ProgressBar bar = out.Bar(false);
    bar.Update(0, 100);
    EXPECT_EQ(out.text, "Writing game parts:   0.0 %  --.- MB/s  --:-- left\n");
}

TEST(ProgressBar, StagesShowOnATerminalOnly)
{
    Recorder terminal;
    terminal.Bar(true).Stage(wxT("Check if input file is an ISO..."));
    EXPECT_EQ(terminal.text, "\rCheck if input file is an ISO...\x1b[K");
    Recorder plain;
    plain.Bar(false).Stage(wxT("Check if input file is an ISO..."));
    EXPECT_EQ(plain.text, "");
}

TEST(ProgressBar, DurationsOfAnHourAndMoreShowHours)
{
    EXPECT_EQ(DurationText(59.4), "0:59");
    EXPECT_EQ(DurationText(61), "1:01");
    EXPECT_EQ(DurationText(3600 + 62), "1:01:02");
}

} // namespace
