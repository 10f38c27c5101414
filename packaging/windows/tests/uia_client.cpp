// What a Windows screen reader gets of the running Kolvaran over UI Automation: the window's tree
// against a table, the focus events of the tab order, and where the focus goes after "Hesapla"
// by Space, Enter and a held mouse click, which tells of no text change. Keys and the mouse go in
// through SendInput, as a user's would; every step waits for its event with a deadline, since
// Wine's events lag the keys. Wine answers GetCurrentPropertyValueEx, tree walkers and focus
// events, but not the typed getters, patterns or GetFocusedElement: everything here is read through
// those three.
//
// Usage: kolvaran_uia_client reader 0|1       sets Windows' screen-reader flag, telling windows
//        kolvaran_uia_client check TABLE 0|1  checks the window, which runs with that flag
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// Must follow windows.h.
#include <ole2.h>
#include <uiautomation.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Up to half a second between a key and its event under Wine; a missing event is a failure only
// well after that.
constexpr milliseconds kEventDeadline{3000};
// How long a focus that must not move is watched.
constexpr milliseconds kStillDeadline{1500};

[[noreturn]] void Fail(const std::string& what) {
  std::printf("FAIL: %s\n", what.c_str());
  std::fflush(stdout);
  std::exit(1);
}

void Check(HRESULT result, const char* what) {
  if (FAILED(result)) {
    char hex[8];
    const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned long>(result), 16);
    Fail(std::string(what) + " failed: 0x" + std::string(hex, end.ptr));
  }
}

std::string Utf8(const wchar_t* text, int length) {
  if (length <= 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

struct Variant {
  VARIANT value;
  Variant() { VariantInit(&value); }
  ~Variant() { VariantClear(&value); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

// An element's property, read as Wine can answer it.
bool Read(IUIAutomationElement* element, PROPERTYID id, Variant& out) {
  return SUCCEEDED(element->GetCurrentPropertyValueEx(id, TRUE, &out.value));
}

std::string Text(IUIAutomationElement* element, PROPERTYID id) {
  Variant value;
  if (!Read(element, id, value) || value.value.vt != VT_BSTR || value.value.bstrVal == nullptr) {
    return {};
  }
  return Utf8(value.value.bstrVal, static_cast<int>(SysStringLen(value.value.bstrVal)));
}

bool Flag(IUIAutomationElement* element, PROPERTYID id) {
  Variant value;
  return Read(element, id, value) && value.value.vt == VT_BOOL &&
         value.value.boolVal != VARIANT_FALSE;
}

std::string ControlType(IUIAutomationElement* element) {
  static const char* const kNames[] = {
      "Button",     "Calendar", "CheckBox", "ComboBox",    "Edit",     "Hyperlink",   "Image",
      "ListItem",   "List",     "Menu",     "MenuBar",     "MenuItem", "ProgressBar", "RadioButton",
      "ScrollBar",  "Slider",   "Spinner",  "StatusBar",   "Tab",      "TabItem",     "Text",
      "ToolBar",    "ToolTip",  "Tree",     "TreeItem",    "Custom",   "Group",       "Thumb",
      "DataGrid",   "DataItem", "Document", "SplitButton", "Window",   "Pane",        "Header",
      "HeaderItem", "Table",    "TitleBar", "Separator"};
  Variant value;
  if (!Read(element, UIA_ControlTypePropertyId, value) || value.value.vt != VT_I4) return "?";
  const long index = value.value.lVal - UIA_ButtonControlTypeId;
  if (index < 0 || index >= static_cast<long>(std::size(kNames))) {
    return std::to_string(value.value.lVal);
  }
  return kNames[index];
}

struct Rect {
  double left = 0, top = 0, width = 0, height = 0;
};

bool Bounds(IUIAutomationElement* element, Rect& rect) {
  Variant value;
  if (!Read(element, UIA_BoundingRectanglePropertyId, value)) return false;
  if (value.value.vt != (VT_ARRAY | VT_R8) || value.value.parray == nullptr) return false;
  double* numbers = nullptr;
  if (FAILED(SafeArrayAccessData(value.value.parray, reinterpret_cast<void**>(&numbers)))) {
    return false;
  }
  const bool four = value.value.parray->rgsabound[0].cElements == 4;
  if (four) rect = {numbers[0], numbers[1], numbers[2], numbers[3]};
  SafeArrayUnaccessData(value.value.parray);
  return four;
}

// One element as the table has it.
struct Row {
  int depth = 0;
  std::string type, name, id, description;
  bool focusable = false;
  bool offscreen = false;
  Rect bounds;
  IUIAutomationElement* element = nullptr;  // owned by the tree
};

// A table line holds no line break: a tooltip's is written \n.
std::string OneLine(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
    text.replace(at, 1, "\\n");
  }
  return text;
}

std::string Line(const Row& row, const char* focusable) {
  return std::string(static_cast<std::size_t>(row.depth) * 2, ' ') + row.type + " | " + row.name +
         " | " + row.id + " | " + OneLine(row.description) + " | " + focusable;
}

void Walk(IUIAutomationTreeWalker* walker, IUIAutomationElement* element, int depth,
          std::vector<Row>& rows) {
  Row row;
  row.depth = depth;
  row.type = ControlType(element);
  row.name = Text(element, UIA_NamePropertyId);
  row.id = Text(element, UIA_AutomationIdPropertyId);
  row.description = Text(element, UIA_FullDescriptionPropertyId);
  row.focusable = Flag(element, UIA_IsKeyboardFocusablePropertyId);
  row.offscreen = Flag(element, UIA_IsOffscreenPropertyId);
  Bounds(element, row.bounds);
  row.element = element;
  rows.push_back(row);
  IUIAutomationElement* child = nullptr;
  walker->GetFirstChildElement(element, &child);
  while (child != nullptr) {
    Walk(walker, child, depth + 1, rows);
    IUIAutomationElement* next = nullptr;
    walker->GetNextSiblingElement(child, &next);
    child = next;
  }
}

// The focus events, as the handler's thread delivers them.
class FocusEvents : public IUIAutomationFocusChangedEventHandler {
 public:
  struct Focus {
    std::string name, id;
  };

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IUIAutomationFocusChangedEventHandler)) {
      *out = static_cast<IUIAutomationFocusChangedEventHandler*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&references_); }

  HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) override {
    Focus focus{Text(sender, UIA_NamePropertyId), Text(sender, UIA_AutomationIdPropertyId)};
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(focus));
    arrived_.notify_all();
    return S_OK;
  }

  // The next focus event within the deadline, if any.
  bool Next(milliseconds deadline, Focus& focus) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, deadline, [this] { return !events_.empty(); })) return false;
    focus = std::move(events_.front());
    events_.pop_front();
    return true;
  }

  void Forget() {
    const std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  LONG references_ = 1;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Focus> events_;
};

// The text changes the window reports, by the automation id of the box they are about.
class TextChanges : public IUIAutomationEventHandler {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IUIAutomationEventHandler)) {
      *out = static_cast<IUIAutomationEventHandler*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&references_); }

  HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement* sender,
                                                  EVENTID event) override {
    if (event != UIA_Text_TextChangedEventId) return S_OK;
    std::string id = Text(sender, UIA_AutomationIdPropertyId);
    const std::lock_guard lock(mutex_);
    ids_.push_back(std::move(id));
    return S_OK;
  }

  std::vector<std::string> Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(ids_, {});
  }

 private:
  LONG references_ = 1;
  std::mutex mutex_;
  std::vector<std::string> ids_;
};

// Keys and the mouse, through the foreground window's input queue.
void Send(std::vector<INPUT> inputs) {
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  if (sent != inputs.size()) Fail("SendInput took " + std::to_string(sent) + " of the events");
}

INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

void Press(WORD key, WORD modifier = 0) {
  std::vector<INPUT> inputs;
  if (modifier != 0) inputs.push_back(Key(modifier, false));
  inputs.push_back(Key(key, false));
  inputs.push_back(Key(key, true));
  if (modifier != 0) inputs.push_back(Key(modifier, true));
  Send(inputs);
}

// Digits and the point, by their keys on the test display's US layout.
void Type(const std::string& text) {
  for (const char c : text) Press(c == '.' ? VK_OEM_PERIOD : static_cast<WORD>(c));
}

// A click held as a hand holds it: a click of no length lets the focus pass the button and come
// back before a screen reader has handled the first move.
void Click(const Rect& button) {
  SetCursorPos(static_cast<int>(button.left + button.width / 2),
               static_cast<int>(button.top + button.height / 2));
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  Send({input});
  std::this_thread::sleep_for(milliseconds(400));
  input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  Send({input});
}

struct Table {
  std::vector<std::string> lines;  // "focusable" is yes, no, or "reader": only with the flag
};

Table ReadTable(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) Fail(std::string("cannot read ") + path);
  Table table;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    table.lines.push_back(line);
  }
  return table;
}

std::string Expected(const std::string& line, bool reader) {
  const std::string tail = " | reader";
  if (line.size() > tail.size() &&
      line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
    return line.substr(0, line.size() - tail.size()) + (reader ? " | yes" : " | no");
  }
  return line;
}

class Session {
 public:
  explicit Session(bool reader) : reader_(reader) {
    Check(CoCreateInstance(__uuidof(CUIAutomation), nullptr, CLSCTX_INPROC_SERVER,
                           __uuidof(IUIAutomation), reinterpret_cast<void**>(&automation_)),
          "CoCreateInstance(CUIAutomation)");
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while ((window_ = FindWindowW(nullptr, L"Kolvaran")) == nullptr) {
      if (Clock::now() > deadline) Fail("no window named Kolvaran in 30 s");
      std::this_thread::sleep_for(milliseconds(100));
    }
    Check(automation_->ElementFromHandle(window_, &root_), "ElementFromHandle");
    Check(automation_->AddFocusChangedEventHandler(nullptr, &events_),
          "AddFocusChangedEventHandler");
    Check(automation_->AddAutomationEventHandler(UIA_Text_TextChangedEventId, root_,
                                                 TreeScope_Subtree, nullptr, &texts_),
          "AddAutomationEventHandler(Text_TextChanged)");
  }

  ~Session() {
    automation_->RemoveAutomationEventHandler(UIA_Text_TextChangedEventId, root_, &texts_);
    automation_->RemoveFocusChangedEventHandler(&events_);
  }

  // Starts counting text changes, once those of the typing before have come in.
  void ForgetTextChanges() {
    std::this_thread::sleep_for(kStillDeadline);
    texts_.Take();
  }
  // A calculation changes no box's text, and tells of no change: closing the boxes' undo
  // histories sets each one's own text again, which Qt reported as a change of all ten.
  void ExpectNoTextChange(const char* what) {
    std::this_thread::sleep_for(kStillDeadline);
    const std::vector<std::string> changed = texts_.Take();
    if (!changed.empty()) {
      std::string ids;
      for (const std::string& id : changed) ids += " " + id;
      Fail(std::string(what) + ": " + std::to_string(changed.size()) + " text changes:" + ids);
    }
    std::printf("%s: no text change\n", what);
  }

  // The tree must be the table's, line for line; every element that is on the screen lies inside
  // the window.
  void CheckTree(const Table& table, const char* stage) {
    rows_.clear();
    IUIAutomationCondition* all = nullptr;
    IUIAutomationTreeWalker* walker = nullptr;
    Check(automation_->CreateTrueCondition(&all), "CreateTrueCondition");
    Check(automation_->CreateTreeWalker(all, &walker), "CreateTreeWalker");
    Walk(walker, root_, 0, rows_);
    std::vector<std::string> seen;
    for (const Row& row : rows_) seen.push_back(Line(row, row.focusable ? "yes" : "no"));
    std::printf("-- the tree %s (%zu elements, framework \"%s\"):\n", stage, rows_.size(),
                Text(root_, UIA_FrameworkIdPropertyId).c_str());
    for (const std::string& line : seen) std::printf("%s\n", line.c_str());
    int wrong = 0;
    for (std::size_t i = 0; i < std::max(seen.size(), table.lines.size()); ++i) {
      const std::string want = i < table.lines.size() ? Expected(table.lines[i], reader_) : "";
      const std::string got = i < seen.size() ? seen[i] : "";
      if (want != got) {
        std::printf("row %zu: want \"%s\"\n         got  \"%s\"\n", i + 1, want.c_str(),
                    got.c_str());
        ++wrong;
      }
    }
    if (wrong != 0) Fail(std::to_string(wrong) + " rows of the tree differ from the table");
    const Rect& window = rows_[0].bounds;
    for (const Row& row : rows_) {
      if (row.offscreen) continue;
      const Rect& r = row.bounds;
      if (r.width <= 0 || r.height <= 0 || r.left < window.left || r.top < window.top ||
          r.left + r.width > window.left + window.width ||
          r.top + r.height > window.top + window.height) {
        Fail("\"" + row.name + "\" (" + row.id + ") lies outside the window or has no size");
      }
    }
  }

  const Row& Element(const std::string& id) const {
    for (const Row& row : rows_) {
      if (row.id == id) return row;
    }
    Fail("no element " + id);
  }

  // Presses a key and waits for the focus event that must follow: the first event that is not a
  // repeat of the focus it left.
  void Step(const char* what, WORD key, WORD modifier, const std::string& to) {
    Press(key, modifier);
    ExpectFocus(what, to, {});
  }

  void ExpectFocus(const char* what, const std::string& to, const std::string& passing) {
    const auto deadline = Clock::now() + kEventDeadline;
    FocusEvents::Focus focus;
    for (;;) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || !events_.Next(left, focus)) {
        Fail(std::string(what) + ": no focus event on \"" + to + "\" within " +
             std::to_string(kEventDeadline.count()) + " ms");
      }
      if (focus.name == to) break;
      if (focus.name == focus_ || (!passing.empty() && focus.name == passing)) continue;
      Fail(std::string(what) + ": the focus went to \"" + focus.name + "\" (" + focus.id +
           "), not \"" + to + "\"");
    }
    std::printf("%s: focus on \"%s\" (%s)\n", what, focus.name.c_str(), focus.id.c_str());
    focus_ = focus.name;
  }

  // No focus event but repeats of where it is, for a while after the key.
  void ExpectStill(const char* what) {
    const auto deadline = Clock::now() + kStillDeadline;
    FocusEvents::Focus focus;
    for (;;) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || !events_.Next(left, focus)) break;
      if (focus.name != focus_) {
        Fail(std::string(what) + ": the focus left \"" + focus_ + "\" for \"" + focus.name + "\"");
      }
    }
    std::printf("%s: no focus event for %lld ms, the focus stays on \"%s\"\n", what,
                static_cast<long long>(kStillDeadline.count()), focus_.c_str());
  }

  void Start(const std::string& focus) {
    SetForegroundWindow(window_);
    events_.Forget();
    focus_ = focus;
  }

 private:
  bool reader_;
  IUIAutomation* automation_ = nullptr;
  HWND window_ = nullptr;
  IUIAutomationElement* root_ = nullptr;
  FocusEvents events_;
  TextChanges texts_;
  std::vector<Row> rows_;
  std::string focus_;
};

// The tab order from the straight length, where the window starts, round to it again.
std::vector<std::string> TabStops(bool reader) {
  std::vector<std::string> stops = {"Boru İç Çapı",
                                    "Hesapla",
                                    "Çek Valf",
                                    "Diyaframlı Valf",
                                    "Küresel Vana",
                                    "90 derece Köşeli Dirsek",
                                    "90 derece R= d dirsek",
                                    "90 derece R= 2d dirsek",
                                    "T Bağlantı",
                                    "D= 2d Redüksiyon Bağlantı",
                                    "Düz Boru Uzunluğu"};
  if (reader) stops.insert(stops.begin() + 2, "Efektif Boru Uzunluğu boş");
  return stops;
}

// Each way of pressing "Hesapla" with a straight length of its own, so that every result is
// computed anew, not left over from the one before (DN 50, one fitting of each kind).
struct Pressing {
  const char* way;
  void (*press)(const Rect& button);
  const char* length;
  const char* result;
};
constexpr Pressing kPresses[] = {
    {"Space", [](const Rect&) { Press(VK_SPACE); }, "25.5", "Efektif Boru Uzunluğu 53.6 metre"},
    {"Enter", [](const Rect&) { Press(VK_RETURN); }, "35.5", "Efektif Boru Uzunluğu 63.6 metre"},
    {"a held click", Click, "45.5", "Efektif Boru Uzunluğu 73.6 metre"},
};

int CheckWindow(const char* tablePath, bool reader) {
  BOOL flag = FALSE;
  SystemParametersInfoW(SPI_GETSCREENREADER, 0, &flag, 0);
  if ((flag != FALSE) != reader) Fail("the screen-reader flag is not what the run expects");
  std::printf("screen-reader flag: %s\n", reader ? "on" : "off");
  const Table table = ReadTable(tablePath);
  Session session(reader);
  session.CheckTree(table, "at start");

  session.Start("Düz Boru Uzunluğu");
  const std::vector<std::string> stops = TabStops(reader);
  for (const std::string& stop : stops) session.Step("Tab", VK_TAB, 0, stop);
  std::printf("tab stops: %zu\n", stops.size());

  // The worked example: DN 50, 25.5 m, one fitting of each kind, typed as the tab order goes.
  Type("25.5");
  for (const std::string& stop : stops) {
    session.Step("Tab", VK_TAB, 0, stop);
    if (stop == "Boru İç Çapı") Type("53");
    if (stop == "Hesapla" || stop == "Düz Boru Uzunluğu" || stop.rfind("Efektif", 0) == 0) continue;
    if (stop != "Boru İç Çapı") {
      Press('A', VK_CONTROL);
      Type("1");
    }
  }
  session.Step("Tab", VK_TAB, 0, "Boru İç Çapı");
  session.Step("Tab", VK_TAB, 0, "Hesapla");

  const Row& button = session.Element("QApplication.Form1.Command1");
  const Row& result = session.Element("QApplication.Form1.Frame1.Label10");
  for (std::size_t i = 0; i < std::size(kPresses); ++i) {
    const Pressing& pressing = kPresses[i];
    if (i > 0) {
      session.Step("Shift+Tab", VK_TAB, VK_SHIFT, "Boru İç Çapı");
      session.Step("Shift+Tab", VK_TAB, VK_SHIFT, "Düz Boru Uzunluğu");
      Press('A', VK_CONTROL);
      Type(pressing.length);
      session.Step("Tab", VK_TAB, 0, "Boru İç Çapı");
      session.Step("Tab", VK_TAB, 0, "Hesapla");
    }
    const std::string what = std::string("Hesapla by ") + pressing.way;
    session.ForgetTextChanges();
    pressing.press(button.bounds);
    if (reader) {
      session.ExpectFocus(what.c_str(), pressing.result, "Hesapla");
      session.ExpectNoTextChange(what.c_str());
      session.Step("Shift+Tab", VK_TAB, VK_SHIFT, "Hesapla");
    } else {
      session.ExpectStill(what.c_str());
      session.ExpectNoTextChange(what.c_str());
      const std::string name = Text(result.element, UIA_NamePropertyId);
      if (name != pressing.result) {
        Fail(what + ": the result is \"" + name + "\", not \"" + pressing.result + "\"");
      }
      std::printf("%s: the result reads \"%s\"\n", what.c_str(), name.c_str());
      // Back from the button, not from the result.
      session.Step("Shift+Tab", VK_TAB, VK_SHIFT, "Boru İç Çapı");
      session.Step("Tab", VK_TAB, 0, "Hesapla");
    }
  }
  std::printf("passed with the screen-reader flag %s\n", reader ? "on" : "off");
  return 0;
}

int SetReader(bool on) {
  // Without SPIF_UPDATEINIFILE Wine tells no window of the change.
  if (!SystemParametersInfoW(SPI_SETSCREENREADER, on ? TRUE : FALSE, nullptr,
                             SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)) {
    Fail("SPI_SETSCREENREADER failed");
  }
  BOOL flag = FALSE;
  SystemParametersInfoW(SPI_GETSCREENREADER, 0, &flag, 0);
  if ((flag != FALSE) != on) Fail("SPI_GETSCREENREADER does not read back what was set");
  std::printf("screen-reader flag set %s\n", on ? "on" : "off");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  Check(CoInitializeEx(nullptr, COINIT_MULTITHREADED), "CoInitializeEx");
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "reader" && argc == 3) return SetReader(std::string(argv[2]) == "1");
  if (mode == "check" && argc == 4) return CheckWindow(argv[2], std::string(argv[3]) == "1");
  std::printf("usage: kolvaran_uia_client reader 0|1 | check TABLE 0|1\n");
  return 2;
}
