#include "terminal/show_trace_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "console/visible_text.h"
#include "console/write_all.h"
#include "terminal/show_trace_record.h"

namespace dalvo {

namespace {

class ShowTraceDevice final : public Device {
 public:
  ShowTraceDevice(std::unique_ptr<Device> inner, int descriptor, std::optional<TimeOfDay> time,
                  int speed)
      : inner_(std::move(inner)),
        descriptor_(descriptor),
        time_(time),
        speed_(speed),
        origin_(inner_->Now()) {
    record_.reserve(kShownRecordBytes);
  }
  ~ShowTraceDevice() override { close(descriptor_); }

  void Show(const Screen& screen) override {
    inner_->Show(screen);
    record_.clear();
    record_.push_back(kShown);
    record_.push_back(static_cast<std::uint8_t>(screen.TextCursorColumn()));
    record_.push_back(static_cast<std::uint8_t>(screen.TextCursorRow()));
    // The cells lie row by row, three bytes each, as the record has them: copied at once, so
    // that the trace costs the game little beside what it measures.
    static_assert(sizeof(ScreenCell) == kShownCellBytes);
    const auto* cells = reinterpret_cast<const std::uint8_t*>(&screen.At(1, 1));
    record_.insert(record_.end(), cells, cells + kShownCellBytes * kScreenColumns * kScreenRows);
    Record(record_.data(), record_.size());
  }
  void CollectKeys(KeyQueue& queue, std::optional<TimePoint> deadline) override {
    const char kind = deadline ? kKeyLook : kKeyWait;
    Record(reinterpret_cast<const std::uint8_t*>(&kind), 1);
    inner_->CollectKeys(queue, deadline ? std::optional(RealTime(*deadline)) : std::nullopt);
  }
  TimePoint Now() override { return origin_ + (inner_->Now() - origin_) * speed_; }
  void SleepUntil(TimePoint deadline) override { inner_->SleepUntil(RealTime(deadline)); }
  void ToneOn(int hertz) override { inner_->ToneOn(hertz); }
  void ToneOff() override { inner_->ToneOff(); }
  TimeOfDay LocalTime() override { return time_ ? *time_ : inner_->LocalTime(); }
  void ExitIfInterrupted() override { inner_->ExitIfInterrupted(); }
  bool Speaks() const override { return inner_->Speaks(); }
  void Say(std::string_view utterance, UtteranceManner manner) override {
    inner_->Say(utterance, manner);
  }
  void Focus(int column, int row) override { inner_->Focus(column, row); }
  [[noreturn]] void Exit(int status, std::string_view message) override {
    inner_->Exit(status, message);
    std::abort();  // the compiler does not trust [[noreturn]] on a virtual call
  }

 private:
  // When the game's clock shows `game_time`, on the inner device's.
  TimePoint RealTime(TimePoint game_time) const { return origin_ + (game_time - origin_) / speed_; }

  // A failed write (the reader went away) ends the trace, never the game.
  void Record(const std::uint8_t* data, std::size_t size) {
    if (descriptor_ < 0) return;
    if (!WriteAll(descriptor_, std::string_view(reinterpret_cast<const char*>(data), size))) {
      close(descriptor_);
      descriptor_ = -1;
    }
  }

  std::unique_ptr<Device> inner_;
  int descriptor_;
  std::optional<TimeOfDay> time_;
  int speed_;
  TimePoint origin_;  // where the game's clock and the inner one agree
  std::vector<std::uint8_t> record_;
};

std::optional<TimeOfDay> FixedTime() {
  const char* text = std::getenv(kShowTraceTimeVariable);
  TimeOfDay time;
  if (text == nullptr || std::sscanf(text, "%d:%d:%d.%d", &time.hours, &time.minutes, &time.seconds,
                                     &time.hundredths) != 4) {
    return std::nullopt;
  }
  return time;
}

int ClockSpeed() {
  const char* text = std::getenv(kShowTraceSpeedVariable);
  char* end = nullptr;
  const long speed = text != nullptr ? std::strtol(text, &end, 10) : 1;
  return text != nullptr && *text != '\0' && *end == '\0' && speed >= 2 && speed <= 1000
             ? static_cast<int>(speed)
             : 1;
}

}  // namespace

std::unique_ptr<Device> TraceShows(std::unique_ptr<Device> inner, const std::string& path) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    inner->Exit(1, "triple-dalvo: cannot write the show trace " +
                       VisibleText(path + ": " + std::strerror(errno)));
  }
  // A pipe whose reader left must fail the write, not end the program; the terminal is no pipe.
  std::signal(SIGPIPE, SIG_IGN);
  return std::make_unique<ShowTraceDevice>(std::move(inner), descriptor, FixedTime(), ClockSpeed());
}

}  // namespace dalvo
