#include "platform/sdl/desktop_host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "display/presenter.h"
#include "host/run_end.h"
#include "platform/common/key_buffer.h"
#include "platform/common/output_file.h"
#include "platform/common/printable_text.h"
#include "platform/common/stop_signals.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/bios_keys.h"
#include "platform/sdl/desktop_window.h"
#include "platform/sdl/host_time.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/refresh_schedule.h"
#include "platform/sdl/screenshot_folder.h"
#include "platform/sdl/screenshot_name.h"
#include "platform/sdl/show_timeline.h"
#include "platform/sdl/title_notice.h"
#include "platform/sdl/window_title.h"
#include "png/png_writer.h"

namespace projector {
namespace {

// The stop signals are noted while the host lives, and looked at in every wait, which then
// ends the run properly.
class SignalsNoted {
 public:
  // A signal from before this host put the handler in place is not this run's; one that the
  // front end noted while it prepared the run is.
  SignalsNoted() : installed_(stop_signals::install()) {
    if (installed_) (void)stop_signals::takePending();
  }
  ~SignalsNoted() {
    if (installed_) stop_signals::restore();
  }
  SignalsNoted(const SignalsNoted&) = delete;
  SignalsNoted& operator=(const SignalsNoted&) = delete;

 private:
  bool installed_;
};

class SilentTone : public ToneGenerator {
 public:
  void setDivisor(uint16_t, uint64_t) override {}
  void speakerOn(uint64_t) override {}
  void speakerOff(uint64_t) override {}
};

// The speaker's events come stamped with the show's virtual time; the audio output places
// them on the real clock, where the show's time line says that time falls due.
class TimelineTone : public ToneGenerator {
 public:
  TimelineTone(ToneGenerator& output, const ShowTimeline& timeline)
      : output_(output), timeline_(timeline) {}
  void setDivisor(uint16_t divisor, uint64_t at) override {
    output_.setDivisor(divisor, timeline_.realAt(at));
  }
  void speakerOn(uint64_t at) override { output_.speakerOn(timeline_.realAt(at)); }
  void speakerOff(uint64_t at) override { output_.speakerOff(timeline_.realAt(at)); }

 private:
  ToneGenerator& output_;
  const ShowTimeline& timeline_;
};

// The refresh rate of the display when the system does not say (and of both video modes).
constexpr uint64_t kDefaultRefreshHz = 60;
// The room of a wait that ends only with a key.
constexpr uint64_t kWaitsForever = ~uint64_t{0};
// The value of the calibration for a 386 at 25 MHz. A count taken on today's processors runs
// to millions of blocks a tick and would be held at the 16-bit limit, where the frame-timing
// option could no longer lengthen delays; delays are timed waits here, so every count gives
// the same pace.
constexpr uint16_t kDelayBlocksPerTick = 3535;

// SDL falls back to drivers that draw into memory when it finds no window system; nobody
// would see the show there.
bool showsAPicture(const char* driver) {
  if (driver == nullptr) return false;
  const std::string_view name(driver);
  return name != "offscreen" && name != "dummy" && name != "evdev";
}

class SdlDesktopHost : public DesktopHost,
                       public Clock,
                       public Keyboard,
                       public DisplayHost,
                       public MachineHost {
 public:
  explicit SdlDesktopHost(const DesktopSettings& settings)
      : settings_(settings), window_(settings) {}

  bool open(std::string& error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    {
      const QuietStderr quiet;
      video_ = std::make_unique<sdl::Subsystem>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (!video_->ok() || SDL_GetNumVideoDisplays() < 1) {
      error = std::string("no display can be used (") + SDL_GetError() + ")";
      return false;
    }
    if (!showsAPicture(SDL_GetCurrentVideoDriver())) {
      error = "no display can be used (no window system found)";
      return false;
    }
    if (!window_.create(error)) return false;
    // Keys are taken as keys; no input method is needed for text.
    SDL_StopTextInput();
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
      schedule_ = RefreshSchedule(1000000 / static_cast<uint64_t>(mode.refresh_rate));
    if (!settings_.mute) {
      audio_ = std::make_unique<AudioOutput>(time_);
      std::string audioError;
      if (!audio_->open(audioError)) {
        std::cerr << "projector: no audio device (" << audioError << "); playing without sound\n";
        audio_.reset();
      }
    }
    // Virtual time 0 falls due now, when the window and the sound are ready.
    timeline_.anchor(time_.nowMicros());
    return true;
  }

  HostServices services(FileSystem& files) override {
    if (audio_) tone_ = std::make_unique<TimelineTone>(*audio_, timeline_);
    ToneGenerator* tone = tone_ ? static_cast<ToneGenerator*>(tone_.get()) : &silent_;
    return {this, this, this, tone, &files, this};
  }

  // Clock: the show's virtual time, as headless (see ShowTimeline).
  uint64_t nowMicros() override { return timeline_.now(); }
  void sleepUntilMicros(uint64_t deadline) override {
    engineRan_ = true;
    const uint64_t due = timeline_.realAt(deadline);
    while (true) {
      uint64_t now = time_.nowMicros();
      service(due > now ? due - now : 0);
      now = time_.nowMicros();
      if (now >= due || deadline <= timeline_.now()) break;
      rest(due);
    }
    timeline_.reach(deadline, time_.nowMicros());
    checkTimeLimit(timeline_.now());
  }
  void chargeWork(uint64_t micros) override {
    timeline_.charge(micros);
    checkTimeLimit(timeline_.now());
  }

  // Keyboard
  bool keyWaiting() override {
    engineRan_ = true;
    service(0);
    return !keys_.empty();
  }
  KeyPress readKey() override {
    waitForKey();
    const KeyPress key = keys_.front();
    keys_.pop();
    return key;
  }
  void waitForKey() override {
    engineRan_ = true;
    service(kWaitsForever);
    if (!keys_.empty()) return;
    while (keys_.empty()) {
      const uint64_t now = time_.nowMicros();
      if (pastTimeLimit(timeline_.inRealWait(now))) {
        // The show's time went on while it waited, to the limit.
        timeline_.realWaitEnded(now);
        checkTimeLimit(timeline_.now());
      }
      rest(limitInRealWait());
      service(kWaitsForever);
    }
    // A real wait: the show's time goes on from the moment the key came.
    timeline_.realWaitEnded(time_.nowMicros());
  }
  void setNumLock(bool on) override { numLock_ = on; }

  // DisplayHost
  void attach(const PlanarDisplay& display) override { display_ = &display; }
  void setVideoMode(uint8_t mode) override {
    videoMode_ = mode;
    if (mode == 0x12 || mode == 0x10) {
      // A show starts (again, after a drop): what ended the last one is over.
      dropAccepted_ = false;
      keys_.clear();
      window_.show(mode == 0x12 ? DisplayKind::Vga : DisplayKind::Ega);
      // The first present of a window costs far more than the rest (the drawing path starts
      // up); the mode set at start-up pays it, not the show's first delay.
      if (display_ != nullptr) {
        const uint64_t start = time_.nowMicros();
        if (window_.present(*display_)) schedule_.shown(start, RefreshSchedule::kFirstCostMicros);
      }
      // The show's time starts with its picture, not with the opening of the window.
      timeline_.anchor(time_.nowMicros());
    } else {
      window_.hide();
    }
  }
  uint8_t currentVideoMode() override { return videoMode_; }
  DisplayCombination displayCombination() override { return {true, 8}; }
  EgaInformation egaInformation() override { return {true, 3}; }
  // The next point of the show's 70 Hz retrace grid, where the page is shown at once.
  void waitForRetrace() override {
    sleepUntilMicros(nextRetraceAfter(timeline_.now()));
    engineRan_ = true;
    service(kWaitsForever);
  }
  void setSequenceName(std::string_view name) override {
    std::string title = windowTitle(name);
    if (title == title_) return;
    title_ = std::move(title);
    showTitle();
  }

  // MachineHost
  void writeConsole(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  uint8_t currentDrive() override { return 2; }
  uint8_t dosMajorVersion() override { return 5; }
  bool multitaskerRunning() override { return false; }
  uint16_t measureDelayBlocks() override { return kDelayBlocksPerTick; }
  void installHandlers() override {}
  void restoreHandlers() override {}

 private:
  // Takes the window's events and shows the page when the schedule says so. Runs only inside
  // the host's calls, that is between the engine's operations, so a picture is never seen
  // half drawn. `roomMicros`: how long until the caller goes on with the show.
  void service(uint64_t roomMicros) {
    const uint64_t now = time_.nowMicros();
    if (schedule_.takeEventsNow(now)) takeEvents();
    if (const int signal = stop_signals::takePending())
      throw QuitRequest{stop_signals::endReason(signal)};
    if (closed_) throw QuitRequest{};
    if (dropAccepted_) throw QuitRequest{"playing " + printableText(dropped_)};
    if (noticeUntil_ != 0 && now >= noticeUntil_) {
      noticeUntil_ = 0;
      showTitle();
    }
    // Inside one wait the engine draws nothing, so after one look the page can only need
    // showing again when the window asks for it.
    if (display_ == nullptr || !engineRan_ || !schedule_.lookNow(now, roomMicros)) return;
    engineRan_ = false;
    if (window_.present(*display_)) {
      schedule_.shown(now, time_.nowMicros() - now);
    } else {
      schedule_.unchanged(now);
    }
  }

  // The run ends, as a headless one, where the virtual tick count reaches the limit.
  bool pastTimeLimit(uint64_t virtualNow) const {
    return settings_.maxTicks && biosTicksAt(virtualNow) >= *settings_.maxTicks;
  }
  void checkTimeLimit(uint64_t virtualNow) const {
    if (pastTimeLimit(virtualNow)) throw QuitRequest{"virtual time limit reached"};
  }
  // The host time at which a real wait reaches the limit (never, without one).
  uint64_t limitInRealWait() const {
    if (!settings_.maxTicks) return kWaitsForever;
    const uint64_t limit = microsOfBiosTick(*settings_.maxTicks);
    const uint64_t now = time_.nowMicros();
    const uint64_t reached = timeline_.inRealWait(now);
    return reached >= limit ? now : now + (limit - reached);
  }

  // Sleeps until host time `until` at the latest, and sooner when the page waits to be shown at
  // the next refresh or the title's note is due to go. Between those points the host does
  // nothing: it wakes at least every kEventLookMicros, and the caller's service() then takes the
  // window's events (a key, the close button, an exposure), a new refresh having begun.
  //
  // The window system's own event wait is not used: while it waits, every event it queues sends
  // a wake-up message to the window over a second connection, unsynchronised with the first, so
  // a run ended by a key or the close button could destroy the window before the server had the
  // message, and the window system's error for it then ended the program with status 1.
  void rest(uint64_t until) {
    const uint64_t now = time_.nowMicros();
    uint64_t wake = schedule_.wakeAt(now, until, display_ != nullptr && engineRan_);
    if (noticeUntil_ != 0) wake = std::min(wake, std::max(noticeUntil_, now));
    if (wake <= now) return;
    // A plain sleep on the clock ends on time, so the last stretch before a deadline is exact.
    constexpr uint64_t kEventLookMicros = 40000;
    time_.sleepUntil(std::min(wake, now + kEventLookMicros));
  }

  void takeEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) take(event);
  }

  void take(SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          window_.invalidate();
          engineRan_ = true;
        }
        break;
      case SDL_KEYDOWN:
        onKey(event.key.keysym, event.key.repeat != 0);
        break;
      case SDL_DROPFILE:
        if (event.drop.file != nullptr) {
          onDrop(event.drop.file);
          SDL_free(event.drop.file);
        }
        break;
      default:
        break;
    }
  }

  // A held key repeats for the show, as the PC's typematic did, but a held host key acts once.
  void onKey(const SDL_Keysym& keysym, bool repeat) {
    const KeyModifiers modifiers = modifiersOf(keysym.mod);
    const HostAction action = hostActionFor(keysym.scancode, modifiers);
    if (repeat && action != HostAction::None) return;
    switch (action) {
      case HostAction::Screenshot:
        screenshot();
        return;
      case HostAction::ToggleFullscreen:
        window_.toggleFullscreen();
        engineRan_ = true;
        return;
      case HostAction::ToggleNumLock:
        numLock_ = !numLock_;
        return;
      case HostAction::None:
        break;
    }
    const auto key = biosKeyFor(keysym.scancode, modifiers, numLock_);
    if (!key) return;
    // Ctrl-Break empties the keyboard buffer before it leaves its own pair, as the BIOS does.
    if (*key == KeyPress{0x00, 0x00}) keys_.clear();
    keys_.push(*key);
  }

  void onDrop(const std::string& path) {
    std::string message;
    if (dropAccepted_ || !settings_.acceptDrop) return;
    if (settings_.acceptDrop(path, message)) {
      dropAccepted_ = true;
      dropped_ = path;
      return;
    }
    std::cerr << "projector: " << printableText(message, LineBreaks::Keep) << "\n";
    notice(message);
  }

  void screenshot() {
    if (display_ == nullptr || !window_.shown()) return;
    const std::filesystem::path folder = screenshotFolder();
    const std::string path = freeScreenshotName(folder);
    std::string reason = "every name up to projector-999.png is taken";
    if (path.empty() || !writeOutputFile(path, screenshotPng(*display_, window_.kind()), reason)) {
      std::cerr << "projector: could not write a screenshot in " << printableText(folder.string())
                << ": " << reason << "\n";
      notice("no screenshot: " + reason);
      return;
    }
    std::cerr << "projector: screenshot written to " << printableText(path) << "\n";
    notice("screenshot " + path);
  }

  // The title with a note after it for a few seconds.
  void notice(const std::string& text) {
    constexpr uint64_t kNoticeMicros = 4000000;
    notice_ = text;
    noticeUntil_ = time_.nowMicros() + kNoticeMicros;
    showTitle();
  }
  void showTitle() {
    window_.setTitle(noticeUntil_ != 0 ? titleWithNotice(title_, notice_) : title_);
  }

  DesktopSettings settings_;
  HostTime time_;
  SignalsNoted signals_;
  std::unique_ptr<sdl::Subsystem> video_;
  DesktopWindow window_;
  std::unique_ptr<AudioOutput> audio_;
  SilentTone silent_;
  ShowTimeline timeline_;
  std::unique_ptr<TimelineTone> tone_;
  KeyBuffer keys_;
  const PlanarDisplay* display_ = nullptr;
  std::string title_ = "projector";
  RefreshSchedule schedule_{1000000 / kDefaultRefreshHz};
  uint8_t videoMode_ = 3;
  bool numLock_ = false;
  bool closed_ = false;
  bool dropAccepted_ = false;
  std::string dropped_;
  std::string notice_;
  uint64_t noticeUntil_ = 0;  // host time at which the note leaves the title; 0 while none
  // The engine has had the processor since the page was last looked at (or the window needs
  // drawing again).
  bool engineRan_ = true;
};

}  // namespace

std::unique_ptr<DesktopHost> makeDesktopHost(const DesktopSettings& settings, std::string& error) {
  auto host = std::make_unique<SdlDesktopHost>(settings);
  if (!host->open(error)) return nullptr;
  return host;
}

}  // namespace projector
