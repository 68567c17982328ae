// A yes-or-no setting of the shell's settings file that the dialogs read or change. The
// settings file belongs to the shell, which hands its accessors over at start-up; until then
// (and in tests that hand none over) the value is kept here.
#pragma once

class SettingLink {
 public:
  explicit constexpr SettingLink(bool initial) : kept_(initial) {}
  bool get() const { return get_ ? get_() : kept_; }
  void set(bool on) {
    if (set_)
      set_(on);
    else
      kept_ = on;
  }
  // Null accessors go back to the value kept here.
  void use(bool (*get)(), void (*set)(bool)) {
    get_ = get;
    set_ = set;
  }

 private:
  bool kept_;
  bool (*get_)() = nullptr;
  void (*set_)(bool) = nullptr;
};
