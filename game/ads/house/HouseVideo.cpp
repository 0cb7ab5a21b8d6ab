// The house rewarded video: a stage spins and a launcher orbits it, firing balls that burst
// on the targets, above the advert's words; a pill counts the seconds to the reward and a
// bar fills. Closing before the end asks first (the video waits meanwhile) and grants
// nothing; at the end the reward is granted and a card says so.
//
//   state      close button            the question's buttons        end of the video
//   playing    asks: the video waits   -                             watched: reward, card
//   asking     -                       keep watching: playing again  -
//                                      close video: closed, nothing
//   watched    closes                  -                             -
#include <cmath>
#include <string>
#include <vector>

#include "game/ads/house/HouseCreatives.hpp"
#include "game/ads/house/HouseLook.hpp"
#include "game/ads/house/HouseViews.hpp"
#include "game/ui/Appear.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace spin::house {

using namespace ui;

namespace {

constexpr Vec2 kStageCentre{0.0f, 300.0f};
constexpr float kOrbitRadius = 410.0f;
constexpr float kTargetRadius = 195.0f;
constexpr float kStageTurn = 38.0f;  // degrees a second
// The opposite sign to the stage's turn, so launcher and targets pass each other at 100 degrees a
// second.
constexpr float kOrbitTurn = -62.0f;
// Long enough for one ball object and one burst object to serve shot after shot: a flight covers
// 410 - 195 = 215 units in about 0.2 s and its burst fades in 0.45 s, well before the next shot at
// 1.1 s.
constexpr float kShotEvery = 1.1f;
constexpr float kBallSpeed = 1100.0f;
constexpr float kBurstSeconds = 0.45f;

// Runs two clocks in real time: the animation, which moves on in each phase, and elapsed_, which
// advances only while playing and decides the reward. The builders below fill in the references
// after the component exists, and each is tested before use. Phases go from Playing to Asking and
// back, or from Playing to Watched, which is final.
class VideoPlayer final : public Component {
public:
    enum class Phase { Playing, Asking, Watched };

    VideoPlayer(float seconds, std::function<void()> onWatched, std::function<void()> onClose)
        : seconds_(seconds), onWatched_(std::move(onWatched)), onClose_(std::move(onClose)) {}

    Ref<SceneObject> stage;
    Ref<RectTransform> launcher;
    Ref<RectTransform> ball;
    Ref<RectTransform> burst;
    Ref<Image> burstImage;
    Ref<Text> secondsLeft;
    Ref<SceneObject> countdown;
    Ref<Image> progress;
    Ref<SceneObject> question;
    Ref<SceneObject> endCard;

    void closePressed() {
        if (phase_ == Phase::Watched) return close();
        if (phase_ != Phase::Playing) return;
        phase_ = Phase::Asking;
        setShown(question, true);
    }
    void keepWatching() {
        if (phase_ != Phase::Asking) return;
        phase_ = Phase::Playing;
        setShown(question, false);
    }
    // Several buttons lead here, so closed_ lets the callback run once at most. It is set before
    // the call, so a callback that led back here would return at once.
    void close() {
        if (closed_) return;
        closed_ = true;
        if (onClose_) onClose_();
    }

protected:
    void onFirstFrame() override { showTime(); }
    void onFrame() override {
        const float dt = runtime().time().unscaledDeltaTime();
        // Comes before the phase test, so the picture also keeps moving behind the end card.
        animate(dt);
        if (phase_ != Phase::Playing) return;
        // The limit lands the last step exactly on the full length, which fills the bar: 14.99 +
        // 0.02 gives 15, not 15.01.
        elapsed_ = std::min(elapsed_ + dt, seconds_);
        showTime();
        if (elapsed_ < seconds_) return;
        // Set before the callback, and nothing leaves this phase, so later frames stop at the test
        // above and the reward is reported once.
        phase_ = Phase::Watched;
        setShown(countdown, false);
        setShown(endCard, true);
        if (onWatched_) onWatched_();
    }

private:
    static void setShown(const Ref<SceneObject>& o, bool shown) {
        if (SceneObject* s = o.get()) s->setActive(shown);
    }

    void showTime() {
        // Rounding in the summed frame times could leave 10.00002 s where 10 are meant, and ceil
        // would show 11; the small amount taken off gives 10. At the end it rounds -0.0001 up to
        // 0.
        if (Text* t = secondsLeft.get())
            t->setText(std::to_string(static_cast<int>(std::ceil(seconds_ - elapsed_ - 1e-4f))));
        // A video of no length shows a full bar instead of dividing by zero.
        if (Image* p = progress.get()) p->fillAmount = seconds_ > 0.0f ? elapsed_ / seconds_ : 1.0f;
    }

    // The little game in the video. It plays on while the question is up (only the clock to
    // the reward waits), so the screen never looks frozen.
    void animate(float dt) {
        if (SceneObject* s = stage.get()) s->rotate(kStageTurn * dt);
        angle_ += kOrbitTurn * dt;
        if (RectTransform* l = launcher.get()) {
            l->anchoredPosition = onOrbit();
            l->object().setLocalRotation(angle_);
        }

        shotClock_ += dt;
        // The clock starts again at the shot, not at the landing, so the flight does not lengthen
        // the gap between shots.
        if (!flying_ && shotClock_ >= kShotEvery) {
            shotClock_ = 0.0f;
            flying_ = true;
            // Kept from the moment of the shot, so the ball flies straight while the launcher
            // moves on.
            from_ = onOrbit();
            travelled_ = 0.0f;
        }
        if (RectTransform* b = ball.get()) {
            b->object().setActive(flying_);
            if (flying_) {
                const Vec2 towards = kStageCentre - from_;
                // The shot starts on the orbit, so this is 410 and never zero, and reach below is
                // 215.
                const float length = std::sqrt(dot(towards, towards));
                travelled_ += kBallSpeed * dt;
                const float reach = length - kTargetRadius;
                // Limited to reach, so a long frame cannot carry the ball past the targets' ring.
                // The ball stops at that distance whether or not a target is there at the time.
                const Vec2 at = from_ + towards * (std::min(travelled_, reach) / length);
                b->anchoredPosition = at;
                if (travelled_ >= reach) {
                    flying_ = false;
                    burstAge_ = 0.0f;
                    if (RectTransform* r = burst.get()) r->anchoredPosition = at;
                }
            }
        }
        if (RectTransform* r = burst.get()) {
            burstAge_ += dt;
            // Halfway, at 0.225 s, t is 0.5: the burst has grown from 0.6 to 1.2 of its size and
            // is half faded. From 0.45 s on, t stays at 1 and the burst is hidden.
            const float t = std::min(burstAge_ / kBurstSeconds, 1.0f);
            r->object().setActive(t < 1.0f);
            const float grow = 0.6f + 1.2f * t;
            r->object().setLocalScale({grow, grow});
            if (Image* i = burstImage.get()) i->color = Color{1.0f, 1.0f, 1.0f, 1.0f - t};
        }
    }

    // The launcher's place: below the centre at angle 0, turning anticlockwise with it.
    Vec2 onOrbit() const {
        const float a = angle_ * kDegToRad;
        return kStageCentre + Vec2{kOrbitRadius * std::sin(a), -kOrbitRadius * std::cos(a)};
    }

    const float seconds_;
    std::function<void()> onWatched_, onClose_;
    Phase phase_ = Phase::Playing;
    bool closed_ = false;
    float elapsed_ = 0.0f;
    float angle_ = 20.0f;
    // A head start on the 1.1 s gap: the first ball goes after about half a second.
    float shotClock_ = 0.6f;
    bool flying_ = false;
    Vec2 from_{};
    float travelled_ = 0.0f;
    // Starts at its full age, so no burst shows before the first ball lands.
    float burstAge_ = kBurstSeconds;
};

// The targets are children of the stage and turn with it. Launcher, ball and burst hang on the
// video itself, so that animate can place them in the same coordinates as kStageCentre and the
// stage's turn does not move them.
void buildStage(UiBuilder& ui, SceneObject* video, VideoPlayer& player) {
    SceneObject* stage = ui.box("Stage", video, {kCentre, kStageCentre, {664, 664}});
    ui.image("Ring", stage, {kCentre, {}, {592, 592}}, "Ring225");
    const char* targets[] = {"GreenPoint", "Diamond", "GreenPoint", "OrangePoint", "GreenPoint", "Diamond"};
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 60.0f * kDegToRad;
        ui.image(std::string("Target") + std::to_string(i), stage,
                 {kCentre, {kTargetRadius * std::cos(a), kTargetRadius * std::sin(a)}, {96, 96}}, targets[i]);
    }
    ui.image("Centre", stage, {kCentre, {}, {96, 96}}, "GreenPoint");
    player.stage = stage;

    // The sprite's ring sits inside a margin.
    const float guideSize = 2.0f * kOrbitRadius * (964.0f / 900.0f);
    // Ring450 is 964 wide around a ring 900 across, so a square of about 878 puts its ring on the
    // 820 across that the launcher follows.
    Image* guide = ui.image("Guide", video, {kCentre, kStageCentre, {guideSize, guideSize}}, "Ring450");
    guide->color = Color{1.0f, 1.0f, 1.0f, 0.16f};
    player.launcher =
        ui.image("Launcher", video, {kCentre, {}, {128, 128}}, "Launcher")->object().get<RectTransform>();

    player.ball = ui.image("Ball", video, {kCentre, {}, {56, 56}}, "Ball")->object().get<RectTransform>();
    Image* burst = ui.image("Burst", video, {kCentre, {}, {160, 160}}, "BallBreakBurst");
    player.burst = burst->object().get<RectTransform>();
    player.burstImage = burst;
}

// Built hidden; closePressed shows it and keepWatching hides it again. Its buttons test their
// reference to the player before they call it.
SceneObject* buildQuestion(UiBuilder& ui, SceneObject* video, VideoPlayer& player) {
    SceneObject* q = ui.fill("Question", video);
    ui.tint("Dim", q, theme::kDim, true);
    SceneObject* c = card(ui, q, "Card", {0, 0}, {900, 660}, "ads.confirm.title");
    ui.words("Body", c, {kTop, {0, -250}, {780, 170}}, "ads.confirm.body", {theme::kBody, theme::kText});
    Button* keep = ui.captionButton("KeepWatching", c, {kBottom, {0, 250}, {600, 140}}, "ButtonGreen",
                                    "ads.confirm.keepWatching", "AdKeepWatching");
    keep->onClick.push_back([p = Ref<VideoPlayer>(&player)] {
        if (p) p->keepWatching();
    });
    Button* close = ui.captionButton("CloseVideo", c, {kBottom, {0, 95}, {600, 120}}, "ButtonGray",
                                     "ads.confirm.close", "AdCloseVideo");
    close->onClick.push_back([p = Ref<VideoPlayer>(&player)] {
        if (p) p->close();
    });
    addAppear(*q, c);
    q->setActive(false);
    return q;
}

// Built hidden and shown by onFrame at the end of the video. Its button can call close directly,
// since the phase is then Watched and there is nothing left to ask.
SceneObject* buildEndCard(UiBuilder& ui, SceneObject* video, VideoPlayer& player) {
    SceneObject* e = ui.fill("Watched", video);
    ui.tint("Dim", e, theme::kDim, true);
    SceneObject* c = card(ui, e, "Card", {0, -40}, {860, 720}, "ads.video.earnedTitle");
    SceneObject* star = &ui.image("Star", c, {kTop, {0, -280}, {220, 220}}, "StarBigEarned")->object();
    addPop(*star, 0.1f);
    ui.words("Body", c, {kTop, {0, -450}, {760, 110}}, "ads.video.earned", {theme::kBody, theme::kText});
    Button* close =
        ui.captionButton("Close", c, {kBottom, {0, 110}, {520, 140}}, "ButtonGreen", "ads.close", "AdClose");
    close->onClick.push_back([p = Ref<VideoPlayer>(&player)] {
        if (p) p->close();
    });
    addAppear(*e, c);
    e->setActive(false);
    return e;
}

}  // namespace

// The player is added first because the steps after it store the parts they build in its
// references. It takes over both callbacks.
SceneObject* buildVideo(Runtime& rt, SceneObject& parent, const Creative& creative, float seconds,
                        std::function<void()> onWatched, std::function<void()> onClose) {
    UiBuilder ui(rt);
    SceneObject* video = screen(ui, parent, "HouseRewardedVideo", creative);
    auto* player = video->add<VideoPlayer>(seconds, std::move(onWatched), std::move(onClose));
    buildStage(ui, video, *player);

    SceneObject* words = card(ui, video, "Card", {0, -540}, {940, 420}, {});
    pitch(ui, words, creative, 820);

    Image* back = ui.image("Progress", video, {kBottom, {0, 150}, {900, 40}}, "LoadingBarBack");
    back->preserveAspect = false;
    Image* fill = ui.image("Fill", &back->object(), {kCentre, {}, {900, 40}}, "LoadingBarFill");
    fill->preserveAspect = false;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    player->progress = fill;

    adTag(ui, video, {kTopLeft, {80, -90}, {84, 44}});
    SceneObject* pill = ui.box("Countdown", video, {kTop, {0, -100}, {540, 100}});
    Image* face = pill->add<Image>();
    face->sprite = rt.assets().sprite("TextField");
    ui.image("Gem", pill, {kLeft, {58, 0}, {64, 64}}, "GemIcon");
    ui.words("Words", pill, {kCentre, {-5, 0}, {320, 64}}, "ads.video.rewardIn",
             {theme::kSmall, theme::kTextSecondary, true, HorizontalAlign::Right});
    player->secondsLeft =
        ui.label("Seconds", pill, {kRight, {-70, 0}, {100, 70}}, "", {theme::kCaption, theme::kGold, true});
    player->countdown = pill;

    // This button goes through closePressed, so the same press asks while playing and closes once
    // watched.
    Button* close = ui.button("Close", video, {kTopRight, {-100, -100}, {120, 120}}, "IconClose", "AdClose");
    close->onClick.push_back([p = Ref<VideoPlayer>(player)] {
        if (p) p->closePressed();
    });

    player->question = buildQuestion(ui, video, *player);
    player->endCard = buildEndCard(ui, video, *player);
    return video;
}

}  // namespace spin::house
