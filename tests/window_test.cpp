// The desktop window on a bare X server (a private Xvfb, no window manager): its size and
// place on the screen, fullscreen by key, the canvas in the window's shape and its icon.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "backends/sdl/DisplayServer.hpp"
#include "backends/sdl/SdlWindowBackend.hpp"
#include "game/art/SpriteCatalog.hpp"
#include "platform/ui/Image.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/UiHelpers.hpp"
#include "tests/support/Xvfb.hpp"

namespace spin::test {
namespace {

// Environment variables set (or, without a value, unset) for a test's length.
class ScopedEnv {
public:
    using Setting = std::pair<const char*, std::optional<std::string>>;
    explicit ScopedEnv(std::vector<Setting> settings) {
        for (const auto& [name, value] : settings) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, old] : saved_) {
            if (old)
                setenv(name, old->c_str(), 1);
            else
                unsetenv(name);
        }
    }

private:
    std::vector<Setting> saved_;
};

// Points SDL at the X server for the test's length.
class OnX11 : public ScopedEnv {
public:
    explicit OnX11(const Xvfb& x)
        : ScopedEnv({{"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", "x11"}, {"SPIN_RENDERER", std::nullopt}}) {
    }
};

struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
};

Placement placementOf(SDL_Window* w) {
    Placement p;
    SDL_GetWindowPosition(w, &p.x, &p.y);
    serverWindowSize(w, p.w, p.h);
    return p;
}

void expectPlacement(const Placement& got, const Placement& want, const char* what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.w, want.w) << what;
    EXPECT_EQ(got.h, want.h) << what;
}

// Lets SDL hear what the X server did; what the game heard meanwhile.
std::vector<InputEvent> settle(SdlWindowBackend& b) {
    std::vector<InputEvent> in;
    bool quit = false;
    for (int i = 0; i < 5; ++i) {
        b.pollEvents(in, quit);
        SDL_Delay(5);
    }
    return in;
}

std::vector<InputEvent> press(SdlWindowBackend& b, SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(b.window());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    return settle(b);
}

struct FitCase {
    const char* name;
    const char* screen;
    int askW, askH;
    Placement want;
};

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, FitsTheUsableScreenKeepingItsShapeCentred) {
    const FitCase& c = GetParam();
    Xvfb x(c.screen);
    if (!x.available()) GTEST_SKIP() << x.why();
    OnX11 on(x);
    SdlWindowBackend b(c.askW, c.askH, false);
    ASSERT_TRUE(b.ok()) << "on " << x.display();
    settle(b);
    expectPlacement(placementOf(b.window()), c.want, c.name);
    EXPECT_EQ(b.rendererName(), "software")
        << "an X server without direct rendering gets the software painter";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFit,
    ::testing::Values(FitCase{"defaultOnALaptop", "1366x768x24", 540, 960, {467, 0, 432, 768}},
                      FitCase{"defaultOnFullHd", "1920x1080x24", 540, 960, {690, 60, 540, 960}},
                      FitCase{"tooWideAndTooTall", "1280x1024x24", 2000, 3000, {299, 0, 682, 1024}},
                      FitCase{
                          "landscapeAskedOfAPortraitScreen", "768x1024x24", 1600, 900, {0, 296, 768, 432}}),
    [](const auto& info) { return std::string(info.param.name); });

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x_.available()) GTEST_SKIP() << x_.why();
        on_ = std::make_unique<OnX11>(x_);
        backend_ = std::make_unique<SdlWindowBackend>(540, 960, false);
        ASSERT_TRUE(backend_->ok());
        settle(*backend_);
    }
    void TearDown() override {
        backend_.reset();
        on_.reset();
    }

    Xvfb x_{"1366x768x24"};
    std::unique_ptr<OnX11> on_;
    std::unique_ptr<SdlWindowBackend> backend_;
};

TEST_F(DesktopWindow, F11AndAltEnterToggleFullscreenWithoutAWindowManager) {
    SdlWindowBackend& b = *backend_;
    ASSERT_FALSE(windowManagerRuns(b.window()));
    const Placement windowed{467, 0, 432, 768}, full{0, 0, 1366, 768};
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        const char* name;
    } keys[] = {{SDLK_F11, 0, "F11"}, {SDLK_RETURN, KMOD_LALT, "Alt+Enter"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        press(b, k.key, k.mod);
        EXPECT_TRUE(b.fullscreen());
        expectPlacement(placementOf(b.window()), full, "fullscreen");
        // What is painted is the window's real size, not a magnified crop of it.
        SDL_Surface* s = SDL_GetWindowSurface(b.window());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, 1366);
        EXPECT_EQ(s->h, 768);
        press(b, k.key, k.mod);
        EXPECT_FALSE(b.fullscreen());
        expectPlacement(placementOf(b.window()), windowed, "back to the window");
    }
}

// Letters are typed as text; held with Ctrl or Cmd the two that undo and redo reach the game
// as those keys, the rest as nothing.
TEST_F(DesktopWindow, ALetterHeldWithCtrlOrCmdReachesTheGameOnlyAsUndoOrRedo) {
    using K = InputEvent::Key;
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        K want;
    } cases[] = {{SDLK_z, KMOD_LCTRL, K::Undo},
                 {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, K::Redo},
                 {SDLK_y, KMOD_LCTRL, K::Redo},
                 {SDLK_z, KMOD_LGUI, K::Undo},
                 {SDLK_y, KMOD_LCTRL | KMOD_LSHIFT, K::None},
                 {SDLK_c, KMOD_LCTRL, K::None},
                 {SDLK_z, KMOD_LSHIFT, K::None},
                 {SDLK_z, 0, K::None}};
    for (const auto& c : cases) {
        std::vector<K> keys;
        for (const InputEvent& e : press(*backend_, c.key, c.mod))
            if (e.kind == InputEvent::Kind::Key) keys.push_back(e.key);
        const std::vector<K> want = c.want == K::None ? std::vector<K>{} : std::vector<K>{c.want};
        EXPECT_EQ(keys, want) << SDL_GetKeyName(c.key) << " with modifiers " << c.mod;
    }
}

TEST_F(DesktopWindow, TheCanvasTakesTheWindowsShapeAndItsBackgroundFillsIt) {
    Harness h;
    // A background red on its left half and blue on its right, stretched over the canvas.
    const std::string file = h.dataFolder() + "/halves.svg";
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='1080' height='1920'>"
                        << "<rect width='540' height='1920' fill='#ff0000'/>"
                        << "<rect x='540' width='540' height='1920' fill='#0000ff'/></svg>";
    SpriteInfo info{"Halves", std::filesystem::relative(file, SPIN_TEST_ASSET_DIR).string(), 1080, 1920};
    h.runtime().assets().registerSprite(info);
    uiRoot(h)->add<Image>()->sprite = h.runtime().assets().sprite("Halves");

    SdlWindowBackend& b = *backend_;
    b.attach(h.engine());
    press(b, SDLK_F11);
    ASSERT_TRUE(b.fullscreen());
    settle(b);
    // 1366 x 768 is 1920 units high and 3415 wide: no bars.
    EXPECT_EQ(h.runtime().screen().size, (Vec2{3415, 1920}));
    EXPECT_TRUE(h.runtime().screen().wide());
    h.frame();
    b.present(h.engine());
    SDL_Surface* s = SDL_GetWindowSurface(b.window());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 1366);
    auto at = [&](int x, int y) {
        Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        Uint8 r, g, bl;
        SDL_GetRGB(p, s->format, &r, &g, &bl);
        return SDL_Color{r, g, bl, 255};
    };
    // Full brightness out to both edges: the picture itself, not a darkened mirror of it.
    for (const auto& [x, red] : {std::pair{1, true}, {600, true}, {766, false}, {1364, false}}) {
        const SDL_Color c = at(x, 400);
        EXPECT_GT(red ? c.r : c.b, 250) << x;
        EXPECT_LT(red ? c.b : c.r, 6) << x;
    }
}

TEST_F(DesktopWindow, ShowsItsIconOnceTheFirstFrameIsUp) {
    Harness h;
    h.frame();
    int w = 0, hgt = 0;
    EXPECT_FALSE(serverWindowIconSize(backend_->window(), w, hgt)) << "an icon before the first frame";
    backend_->present(h.engine());
    ASSERT_TRUE(serverWindowIconSize(backend_->window(), w, hgt)) << "no icon on the window";
    EXPECT_EQ(w, 64);
    EXPECT_EQ(hgt, 64);
    EXPECT_FALSE(h.logContains("no icon"));
}

// SDL's own software renderer never draws the game, even when its setting asks for it and
// an accelerated renderer is forced: it fills a turning arc's fan as a white box for the
// frames in which the fan's halves line up with the screen.
TEST(WindowRenderer, ATurningArcStaysAnArcWhenSdlsSoftwareRendererIsAsked) {
    ScopedEnv env({{"SDL_VIDEODRIVER", "offscreen"},
                   {"SDL_RENDER_DRIVER", "software"},
                   {"SPIN_RENDERER", "accelerated"}});
    HarnessOptions options;
    options.onStart = [](Runtime& rt) { art::registerSprites(rt.assets()); };
    Harness h(std::move(options));
    // Half a ring, as a stage's arc is drawn.
    SceneObject* arc = h.create("Arc");
    auto* ring = arc->add<Image>();
    ring->sprite = h.runtime().assets().sprite("Ring375");
    ring->fillMethod = FillMethod::Radial360;
    ring->fillOrigin = 1;
    ring->fillClockwise = false;
    ring->fillAmount = 0.5f;
    SdlWindowBackend b(540, 960, false);
    ASSERT_TRUE(b.ok());
    b.attach(h.engine());
    EXPECT_EQ(b.rendererName(), "software");
    // All the light in the frame: the same half ring gives the same at every angle.
    auto light = [&](float degrees) {
        arc->setLocalRotation(degrees);
        h.frame();
        b.present(h.engine());
        SDL_Surface* s = SDL_GetWindowSurface(b.window());
        double sum = 0.0;
        for (int y = 0; s && y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                Uint8 r, g, bl;
                SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g,
                           &bl);
                sum += r + g + bl;
            }
        return sum;
    };
    const double upright = light(0.0f);
    ASSERT_GT(upright, 0.0);
    for (float degrees : {45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f})
        EXPECT_NEAR(light(degrees) / upright, 1.0, 0.03) << "turned " << degrees;
}

}  // namespace
}  // namespace spin::test
