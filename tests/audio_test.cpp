// The audio plumbing below the game: the WAV header reader, the Ogg Vorbis length reader
// (the browser's sounds), the generated sounds, the headless recording mixer and the SDL mixer
// on a device-less machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/sdl/SdlAudioOut.hpp"
#include "engine/audio/OggInfo.hpp"
#include "engine/audio/RecordingAudioOut.hpp"
#include "engine/audio/WavInfo.hpp"
#include "platform/Log.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

const std::string kSounds = std::string(SPIN_TEST_ASSET_DIR) + "/Sounds/";

// Builds RIFF files chunk by chunk, so each case reads as the file it describes.
struct Riff {
    std::string bytes = std::string("RIFF") + std::string(4, '\0') + "WAVE";  // the size is never trusted

    // Writes the low n bytes of v, lowest first, as RIFF stores numbers: 44100 is 0xAC44, so two
    // bytes give 44 AC and four give 44 AC 00 00.
    static std::string le(uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return s;
    }
    // The default 0xFFFFFFFE is a marker for "write the body's real size", so that one value
    // cannot itself be claimed. Any other value goes into the header as it stands, which lets a
    // case describe a chunk whose size does not match its body.
    Riff& chunk(std::string id, const std::string& body, uint32_t claimed = 0xFFFFFFFE) {
        bytes += id + le(claimed == 0xFFFFFFFE ? static_cast<uint32_t>(body.size()) : claimed, 4) + body;
        // RIFF chunks start at even offsets, so an odd body gets a zero byte that its size does
        // not count: "abc" is written as size 3 followed by four bytes. A chunk with a claimed
        // size is left unpadded.
        if (claimed == 0xFFFFFFFE && body.size() % 2) bytes.push_back('\0');
        return *this;
    }
    Riff& fmt(int tag, int channels, int rate, int bits) {
        // Bytes per frame, meaning one sample for each channel: stereo at 16 bits gives 4, and at
        // 22050 Hz that makes 88200 bytes per second.
        const int align = channels * bits / 8;
        return chunk("fmt ", le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) +
                                 le(bits, 2));
    }
    // Silence, measured in bytes and not in samples. A claimed size larger than bytesOfSamples
    // makes a file that was cut short.
    Riff& data(size_t bytesOfSamples, uint32_t claimed = 0xFFFFFFFE) {
        return chunk("data", std::string(bytesOfSamples, '\0'), claimed);
    }
    std::string cutTo(size_t n) const { return bytes.substr(0, n); }
};

TEST(WavInfo, ReadsLengthAndFormatOfWellFormedFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        int channels;
        double seconds;
        bool truncated;
    };
    // The length is data bytes over bytes per second: the stereo case has 44100 bytes at 88200 per
    // second, so 0.5 s. In the last two cases only the 8000 bytes present count, at 16000 per
    // second. A size of all ones is not reported as truncated, while a claim of 16000 is. The LIST
    // case fails if the reader forgets the padding byte, and the one with data first fails if it
    // needs the format early.
    const std::vector<Case> cases = {
        {"mono 16-bit", Riff().fmt(1, 1, 44100, 16).data(44100 * 2).bytes, 1, 1.0, false},
        {"stereo 16-bit", Riff().fmt(1, 2, 22050, 16).data(22050 * 4 / 2).bytes, 2, 0.5, false},
        {"odd-sized chunk before the format", Riff().chunk("LIST", "abc").fmt(1, 1, 8000, 8).data(4000).bytes,
         1, 0.5, false},
        {"data before the format", Riff().data(16000).fmt(1, 1, 8000, 16).bytes, 1, 1.0, false},
        {"float samples", Riff().fmt(3, 1, 48000, 32).data(48000 * 4).bytes, 1, 1.0, false},
        {"streaming size left at all ones", Riff().fmt(1, 1, 8000, 16).data(8000, 0xFFFFFFFFu).bytes, 1, 0.5,
         false},
        {"data cut short", Riff().fmt(1, 1, 8000, 16).data(8000, 16000).bytes, 1, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto info = parseWavInfo(c.bytes, error);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->channels, c.channels);
        EXPECT_NEAR(info->seconds(), c.seconds, 1e-9);
        EXPECT_EQ(info->truncated, c.truncated);
    }
}

TEST(WavInfo, RejectsWhatIsNotAPlayableWav) {
    // The cuts below follow this layout: 12 bytes of RIFF header, 8 of chunk header and 16 of
    // format. Cutting at 30 lands inside the format body, and at 36 just after it.
    const std::string good = Riff().fmt(1, 1, 44100, 16).data(100).bytes;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The last case guards the step to the next chunk: its body starts at offset 20, and adding
    // 0xFFFFFFF0 to that in 32 bits would wrap round to 4, sending the reader backwards.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"just the magic", "RIFF"},
        {"another RIFF type", Riff().bytes.replace(8, 4, "AVI ")},
        {"text", "this is not a sound file at all, just words"},
        {"cut inside the format chunk", good.substr(0, 12 + 8 + 10)},
        {"cut before the data chunk", good.substr(0, 12 + 8 + 16)},
        {"no format chunk", Riff().data(100).bytes},
        {"format chunk too short", Riff().chunk("fmt ", std::string(8, '\1')).data(100).bytes},
        {"compressed samples", Riff().fmt(2, 1, 44100, 4).data(100).bytes},
        {"no channels", Riff().fmt(1, 0, 44100, 16).data(100).bytes},
        {"no sample rate", Riff().fmt(1, 1, 0, 16).data(100).bytes},
        {"chunk size far past the end", Riff().chunk("LIST", "", 0xFFFFFFF0u).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(parseWavInfo(c.bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(WavInfo, ReadsFilesAndReportsMissingOnes) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("spin-wav-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string cut = (dir / "cut.wav").string();
    std::ofstream(cut, std::ios::binary) << Riff().fmt(1, 1, 8000, 16).data(8000, 16000).bytes;
    std::string error;
    auto info = readWavInfo(cut, error);
    ASSERT_TRUE(info) << error;
    EXPECT_TRUE(info->truncated);
    // The claimed size would give 1 s; the file's 8000 bytes at 16000 per second give half of
    // that.
    EXPECT_NEAR(info->seconds(), 0.5, 1e-9);
    EXPECT_FALSE(readWavInfo((dir / "missing.wav").string(), error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

// Ogg pages as an encoder writes them: the granule position is the count of samples decoded
// by the end of the page (all ones on a page where no packet ends).
std::string oggPage(uint64_t granule, uint32_t serial, const std::string& payload) {
    std::string p = "OggS";
    p += '\0';  // version
    p += '\0';  // flags
    for (int i = 0; i < 8; ++i) p += static_cast<char>(granule >> (8 * i) & 0xff);
    for (int i = 0; i < 4; ++i) p += static_cast<char>(serial >> (8 * i) & 0xff);
    // Both stay zero, so a reader that verified the checksum would refuse these pages.
    p += std::string(8, '\0');  // sequence number, CRC
    p += '\1';                  // one segment
    // One length byte covers the whole payload, which must stay under 255 bytes for the packet to
    // end on this page. The Vorbis header takes 30.
    p += static_cast<char>(payload.size());
    return p + payload;
}

// The Vorbis identification header: type 1, "vorbis", version, channels, sample rate, ...
std::string vorbisHeader(uint32_t rate) {
    // The sample rate lands at offset 12, after 7 bytes of type and name, 4 of version and 1 of
    // channels. The 14 bytes after it are left at zero, as these cases vary only the rate.
    std::string h = "\1vorbis";
    h += std::string(4, '\0');
    h += '\2';
    for (int i = 0; i < 4; ++i) h += static_cast<char>(rate >> (8 * i) & 0xff);
    return h + std::string(14, '\0');
}

TEST(OggInfo, ReadsTheLengthFromTheStreamsLastPage) {
    // Serial 7 marks the stream whose length is wanted. Its granule of 0 is also why a file with
    // nothing but this page is 0 s long and not an error.
    const std::string head = oggPage(0, 7, vorbisHeader(44100));
    // Seconds are the last usable granule over the rate: 88200 / 44100 is 2.0. A page of all ones
    // is passed over, so 22050 before it gives 0.5, and the page with serial 8 is ignored although
    // it comes last, leaving 44100 and 1.0.
    struct Case {
        const char* what;
        std::string bytes;
        double seconds;  // < 0: refused
    } cases[] = {
        {"two seconds", head + oggPage(44100, 7, "a") + oggPage(88200, 7, "b"), 2.0},
        {"a last page where no packet ends", head + oggPage(22050, 7, "a") + oggPage(~uint64_t{0}, 7, "b"),
         0.5},
        {"another stream's page after it", head + oggPage(44100, 7, "a") + oggPage(999999, 8, "x"), 1.0},
        {"headers only", head, 0.0},
        {"not Ogg", "RIFF" + std::string(60, '\0'), -1},
        {"Ogg but not Vorbis", oggPage(0, 7, "\1opus" + std::string(30, '\0')), -1},
        {"a sample rate of 0", oggPage(0, 7, vorbisHeader(0)) + oggPage(100, 7, "a"), -1},
        {"cut inside the first page", head.substr(0, 20), -1},
    };
    const fs::path dir = fs::temp_directory_path() / ("spin-ogg-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        const std::string file = (dir / "sound.ogg").string();
        // Opening for output empties the file, so bytes of a longer earlier case cannot remain
        // behind a shorter one.
        std::ofstream(file, std::ios::binary) << c.bytes;
        std::string error;
        auto seconds = readOggSeconds(file, error);
        if (c.seconds < 0) {
            EXPECT_FALSE(seconds) << c.what;
            EXPECT_FALSE(error.empty()) << c.what;
        } else {
            ASSERT_TRUE(seconds) << c.what << ": " << error;
            EXPECT_NEAR(*seconds, c.seconds, 1e-9) << c.what;
        }
    }
    std::string error;
    EXPECT_FALSE(readOggSeconds((dir / "missing.ogg").string(), error));
    fs::remove_all(dir);
}

// The samples of a 16-bit PCM file as the generator writes it.
std::vector<int16_t> samplesOf(const std::string& file, const WavInfo& info) {
    std::ifstream f(file, std::ios::binary);
    // The inner parentheses keep this from being read as a function declaration; the empty braces
    // are the end iterator.
    std::string all((std::istreambuf_iterator<char>(f)), {});
    std::vector<int16_t> out(info.dataBytes / 2);
    const size_t at = all.size() - info.dataBytes;  // the generator puts data last
    // Joins the low and high byte of each sample: 18 FC becomes 0xFC18, which is -1000 as a signed
    // 16-bit value. Going through uint8_t first matters where char is signed, as a negative low
    // byte would otherwise spread ones over the high byte.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(static_cast<uint8_t>(all[at + 2 * i]) |
                                      static_cast<uint8_t>(all[at + 2 * i + 1]) << 8);
    return out;
}

TEST(GeneratedSounds, AreCleanShortEffectsAndASeamlessMusicLoop) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
        int channels;
    };
    // The limits are in seconds and inclusive. The channel count also tells the loop check further
    // down how many samples make a frame.
    const std::vector<Case> cases = {
        {"click", 0.03, 0.6, 1},
        {"shoot", 0.05, 0.6, 1},
        {"point", 0.05, 0.6, 1},
        {"tick", 0.03, 0.6, 1},
        {"gem", 0.05, 0.6, 1},
        {"win", 0.5, 2.5, 1},
        {"invincibility", 0.5, 2.5, 1},
        // Over before the music comes back 2.2 s after it starts.
        {"failed", 1.5, 2.2, 1},
        {"music", 30.0, 60.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = kSounds + c.name + ".wav";
        std::string error;
        auto info = readWavInfo(file, error);
        ASSERT_TRUE(info) << file << ": " << error;
        EXPECT_EQ(info->formatTag, 1);
        EXPECT_EQ(info->sampleRate, 44100);
        EXPECT_EQ(info->bitsPerSample, 16);
        EXPECT_EQ(info->channels, c.channels);
        EXPECT_GE(info->seconds(), c.minSeconds);
        EXPECT_LE(info->seconds(), c.maxSeconds);

        const auto s = samplesOf(file, *info);
        // Four samples are two stereo frames, enough for the first and last values read below to
        // exist.
        ASSERT_GE(s.size(), 4u);
        int peak = 0;
        // The magnitude is taken as an int because 32768, that of the lowest sample, does not fit
        // in 16 bits.
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 32000) << "clipped or too hot";
        EXPECT_GT(peak, 8000) << "too quiet to hear over the music";
        const int ch = c.channels;
        // Music is interleaved, so each channel of the last frame is compared with the same
        // channel of the first: for stereo, the sample two from the end with s[0], and the last
        // one with s[1].
        if (std::string(c.name) == "music") {
            // The last frame runs into the first: no jump at the loop point.
            for (int k = 0; k < ch; ++k) EXPECT_LT(std::abs(s[s.size() - ch + k] - s[k]), 400);
        } else {
            // Effects start and end in silence, or they click.
            EXPECT_EQ(s.front(), 0);
            EXPECT_EQ(s.back(), 0);
        }
    }
}

// Runs the recording mixer on a clock and a frame counter that the tests set by hand, so minutes
// of sound pass without waiting and the results do not depend on the machine's speed.
class RecordingAudioOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_.setEcho(false);
        log_.addListener([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors_.emplace_back(line);
        });
    }
    Log log_;
    std::vector<std::string> errors_;
    double now_ = 0.0;
    int64_t frame_ = 0;
    // The lambdas read the members at each call, so assigning now_ or frame_ is enough to move the
    // mixer on. Members are initialised in order of declaration, so this one stays below the log
    // and the values it uses.
    RecordingAudioOut out_{log_, [this] { return now_; }, [this] { return frame_; }};
    const std::string click_ = kSounds + "click.wav";
    const std::string music_ = kSounds + "music.wav";
};

TEST_F(RecordingAudioOutTest, OneShotsOverlapAndEndWithTheirClip) {
    std::string error;
    const double clickSeconds = readWavInfo(click_, error)->seconds();
    const int a = out_.play(click_, 1.0f, false);
    frame_ = 1;
    // The second click starts halfway through the first and so ends at one and a half clip
    // lengths.
    now_ = clickSeconds / 2;
    const int b = out_.play(click_, 0.5f, false);
    EXPECT_NE(a, b);
    EXPECT_TRUE(out_.isPlaying(a));
    EXPECT_TRUE(out_.isPlaying(b));
    EXPECT_EQ(out_.playingFiles().size(), 2u);

    // Just past the end of the first and well before the end of the second, which shows that each
    // voice keeps its own start time.
    now_ = clickSeconds + 0.001;
    EXPECT_FALSE(out_.isPlaying(a));
    EXPECT_TRUE(out_.isPlaying(b));
    now_ = 10.0;
    EXPECT_FALSE(out_.isPlaying(b));

    // Plays are looked up by bare file name, although they were started with a full path. Each
    // carries the frame and volume at which it was asked for.
    const auto plays = out_.plays("click.wav");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].frame, 0);
    EXPECT_EQ(plays[1].frame, 1);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
}

TEST_F(RecordingAudioOutTest, LoopsPlayUntilStoppedAndPauseHoldsTime) {
    const int m = out_.play(music_, 1.0f, true);
    const int c = out_.play(click_, 1.0f, false);
    // Far longer than either clip, so only looping can keep the music going.
    now_ = 1000.0;
    EXPECT_TRUE(out_.isPlaying(m));
    EXPECT_FALSE(out_.isPlaying(c));

    const int c2 = out_.play(click_, 1.0f, false);
    // The clip has played for no time yet. The 1000 s spent paused must not count: at 2000.01 it
    // has played 0.01 s, and at 2001.0 a full second, longer than the click.
    out_.setPaused(true);
    now_ = 2000.0;
    EXPECT_TRUE(out_.isPlaying(c2)) << "a paused mixer does not advance";
    out_.setPaused(false);
    now_ = 2000.01;
    EXPECT_TRUE(out_.isPlaying(c2));
    now_ = 2001.0;
    EXPECT_FALSE(out_.isPlaying(c2));

    frame_ = 7;
    out_.stop(m);
    EXPECT_FALSE(out_.isPlaying(m));
    ASSERT_EQ(out_.events().back().kind, AudioEvent::Kind::Stop);
    EXPECT_EQ(out_.events().back().frame, 7);
    // Neither a voice already stopped nor a number that was never handed out may add an event.
    const size_t before = out_.events().size();
    out_.stop(m);
    out_.stop(12345);
    EXPECT_EQ(out_.events().size(), before) << "stopping what does not play records nothing";
}

TEST_F(RecordingAudioOutTest, UnreadableFilesPlayNothingAndAreLoggedOnce) {
    const fs::path bad = fs::temp_directory_path() / ("spin-bad-" + std::to_string(::getpid()) + ".wav");
    std::ofstream(bad) << "not a sound";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out_.play(bad.string(), 1.0f, false), AudioOut::kNoVoice);
        EXPECT_EQ(out_.play("/no/such/file.wav", 1.0f, true), AudioOut::kNoVoice);
    }
    // Six failed calls but two files, so one error for each file. Failed plays leave no trace in
    // the recorded events either.
    EXPECT_EQ(errors_.size(), 2u);
    EXPECT_TRUE(out_.events().empty());
    fs::remove(bad);
}

// SDL reads the driver name when its audio starts; each mixer starts and ends its own.
class SdlAudioOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_.setEcho(false);
        log_.addListener([this](LogLevel level, std::string_view line) {
            // Warnings are collected along with errors, so the counts below also show that nothing
            // else was complained about.
            if (level != LogLevel::Info) problems_.emplace_back(line);
        });
    }
    // The environment belongs to the whole process, so the driver chosen by one test would
    // otherwise reach the next.
    void TearDown() override { ::unsetenv("SDL_AUDIODRIVER"); }
    Log log_;
    std::vector<std::string> problems_;
};

TEST_F(SdlAudioOutTest, OneShotsTakeTheirOwnChannels) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioOut out(log_);
    const int music = out.play(kSounds + "music.wav", 0.7f, true);
    // Long ones, so that they are still sounding when asked about on a busy machine.
    const int a = out.play(kSounds + "win.wav", 1.0f, false);
    const int b = out.play(kSounds + "win.wav", 1.0f, false);
    ASSERT_TRUE(out.deviceOpen()) << (problems_.empty() ? "" : problems_.front());
    EXPECT_TRUE(out.isPlaying(music));
    EXPECT_TRUE(out.isPlaying(a));
    EXPECT_TRUE(out.isPlaying(b));
    EXPECT_GE(out.channelCount(), 32);

    // Both voices play the same file, so this shows that stop goes by voice and not by file.
    out.stop(a);
    EXPECT_FALSE(out.isPlaying(a));
    EXPECT_TRUE(out.isPlaying(b));
    EXPECT_EQ(out.play(kSounds + "no-such-sound.wav", 1.0f, false), AudioOut::kNoVoice);
    EXPECT_EQ(out.play(kSounds + "no-such-sound.wav", 1.0f, false), AudioOut::kNoVoice);
    // This also covers the start of the device and the three sounds before it, which must have
    // logged no problem.
    EXPECT_EQ(problems_.size(), 1u) << "a missing file is logged once";
    out.stopAll();
    EXPECT_FALSE(out.isPlaying(music));
}

TEST_F(SdlAudioOutTest, SoundsAskedForWhileTheDeviceIsHeldStartWhenItOpens) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioOut out(log_);
    // From here play hands out voices without opening the device, until openHeld is called.
    out.holdUntilOpened();
    const int music = out.play(kSounds + "music.wav", 0.7f, true);
    // Stopped again while still waiting, so it must not be heard when the device opens. It has a
    // real voice number up to then, just like the music.
    const int dropped = out.play(kSounds + "win.wav", 1.0f, false);
    ASSERT_NE(music, AudioOut::kNoVoice);
    ASSERT_NE(dropped, AudioOut::kNoVoice);
    EXPECT_FALSE(out.deviceOpen());
    EXPECT_TRUE(out.isPlaying(music)) << "a waiting voice counts as playing";
    out.stop(dropped);
    EXPECT_FALSE(out.isPlaying(dropped));
    out.openHeld();
    ASSERT_TRUE(out.deviceOpen()) << (problems_.empty() ? "" : problems_.front());
    // The number handed out while waiting stays valid after the opening, so callers can keep it.
    EXPECT_TRUE(out.isPlaying(music));
    EXPECT_FALSE(out.isPlaying(dropped));
    EXPECT_EQ(out.channelCount(), 32);
    EXPECT_TRUE(problems_.empty());
}

// A driver name that SDL does not know makes the opening fail as it would on a machine without
// sound.
TEST_F(SdlAudioOutTest, WithoutADeviceTheGameRunsSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioOut out(log_);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out.play(kSounds + "click.wav", 1.0f, false), AudioOut::kNoVoice);
    EXPECT_FALSE(out.deviceOpen());
    // Pausing and stopping must also work with no device open.
    out.setPaused(true);
    out.stopAll();
    // Three plays and the two calls after them report the failure once, so a silent machine does
    // not fill the log.
    EXPECT_EQ(problems_.size(), 1u);
}

}  // namespace
}  // namespace spin
