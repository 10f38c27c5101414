// Writes the page's markup, its wide layout and its web app manifest from the window's own texts
// and places (ui/form1_layout.h) and the diameter list's texts (calc), so that the page and the
// window cannot drift apart. Run at build time under node.
// Usage: kolvaran_write_page TEMPLATE OUTPUT-FOLDER
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "calc/size_classes.h"
#include "ui/form1_layout.h"

namespace {

namespace ui = kolvaran::ui;
using ui::PixelBox;
using ui::TwipsBox;

std::string Number(int value) {
  std::array<char, 16> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return std::string(digits.data(), end);
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + Escaped(value) + "\"";
}

// A caption as the window draws it, its blanks kept (the page's CSS keeps them), with its colons
// hidden from assistive technologies: the window names its boxes without them, and a screen
// reader would say "colon" for every box. The blanks before a colon are hidden with it, so that
// a name taken from the caption by aria-labelledby, which keeps its blanks, ends with the word.
std::string Caption(std::string_view caption) {
  std::string out;
  std::string blanks;
  for (const char c : caption) {
    if (c == ' ') {
      blanks += c;
      continue;
    }
    out +=
        c == ':' ? R"(<span aria-hidden="true">)" + blanks + ":</span>" : blanks + Escaped({&c, 1});
    blanks.clear();
  }
  return out + blanks;
}

// The window's twips as CSS pixels at 96 dots per inch, placed from the corner of the control's
// own parent (the window, or the result's frame).
std::string Place(std::string_view id, const PixelBox& box) {
  return "  #" + std::string(id) + " { left: " + Number(box.left) + "px; top: " + Number(box.top) +
         "px; width: " + Number(box.width) + "px; height: " + Number(box.height) + "px; }\n";
}

struct Page {
  std::string form;    // the controls, in the window's tab order
  std::string layout;  // where each stands on a wide screen
};

// A box with its caption and unit. The unit is drawn for the eye; a screen reader hears the
// unit's word ("metre") as the box's description, as from the window.
struct Field {
  const char* id;
  const ui::LabelLayout& caption;
  TwipsBox box;
  const char* unitName;
  const char* unitText;
  PixelBox unitBox;
  const char* spokenUnit;
  const char* placedId;  // the element that stands at the box's place
};

std::string DescriptionId(const Field& field) {
  return std::string(field.id) + "-unit";
}

void AddField(Page& page, const Field& field, const std::string& control) {
  page.form += "    <div class=\"field\">\n      <label" + Attribute("id", field.caption.name) +
               Attribute("for", field.id) + " class=\"caption\">" + Caption(field.caption.text) +
               "</label>\n" + control + "      <span" + Attribute("id", field.unitName) +
               " class=\"unit\" aria-hidden=\"true\">" + Escaped(field.unitText) + "</span>\n";
  if (std::string_view(field.spokenUnit) != field.unitText) {
    page.form += "      <span" + Attribute("id", DescriptionId(field)) + " hidden>" +
                 Escaped(field.spokenUnit) + "</span>\n";
  }
  page.form += "    </div>\n";
  page.layout += Place(field.caption.name, field.caption.box.Pixels()) +
                 Place(field.placedId, field.box.Pixels()) + Place(field.unitName, field.unitBox);
}

std::string Described(const Field& field) {
  return Attribute("aria-describedby", std::string_view(field.spokenUnit) == field.unitText
                                           ? field.unitName
                                           : DescriptionId(field));
}

// Typed numbers: no spelling, capitals or suggestions; a phone offers its number keys.
constexpr std::string_view kNumberBox =
    R"( type="text" autocomplete="off" autocapitalize="off" spellcheck="false")";

std::string TextBox(const Field& field, std::string_view extra) {
  return "      <input" + Attribute("id", field.id) + std::string(kNumberBox) + std::string(extra) +
         Described(field) + ">\n";
}

// An editable list, as the ARIA combobox pattern without autocompletion: the list offers every
// entry whatever the box holds, as the window's list does. The combo box holds the text box, its
// button and the list, as the window's combo box holds its line edit: a screen reader takes the
// value of a combo box from the text box inside it (Orca 48 takes the name of a combo box that
// holds none, as an <input role="combobox"> cannot). The text box stands in a group of its own,
// for Orca says no role for a text box whose parent is the combo box, and "editable combo box"
// for one further down; a group is kept in every browser's tree, where a plain <div> may be
// left out. The button opens the list for the mouse and touch; it takes no focus, so
// the window's tab order stays. The combo box, its button and the list are named by the caption,
// as the text box is.
std::string DiameterList(const Field& field) {
  std::string options;
  int entry = 0;
  for (const kolvaran::SizeClass sizeClass : kolvaran::RealSizeClasses()) {
    options += "          <li role=\"option\"" +
               Attribute("id", std::string(field.id) + "-entry-" + Number(++entry)) + ">" +
               Escaped(kolvaran::ListText(sizeClass)) + "</li>\n";
  }
  const std::string list = std::string(field.id) + "-list";
  return "      <div class=\"combo\"" + Attribute("id", std::string(field.id) + "-field") +
         R"( role="combobox" aria-expanded="false")" + Attribute("aria-controls", list) +
         Attribute("aria-labelledby", field.caption.name) + Described(field) +
         ">\n        <div class=\"edit\" role=\"group\"><input" + Attribute("id", field.id) +
         std::string(kNumberBox) +
         R"( inputmode="decimal" aria-autocomplete="none" aria-haspopup="listbox")" +
         Attribute("aria-controls", list) + Described(field) +
         "></div>\n        <button type=\"button\" tabindex=\"-1\" class=\"opener\"" +
         Attribute("id", std::string(field.id) + "-opener") +
         Attribute("aria-labelledby", field.caption.name) + R"( aria-expanded="false")" +
         Attribute("aria-controls", list) + "></button>\n        <ul role=\"listbox\" hidden" +
         Attribute("id", list) + Attribute("aria-labelledby", field.caption.name) + ">\n" +
         options + "        </ul>\n      </div>\n";
}

void AddUpperBlock(Page& page) {
  const Field straightLength{.id = "Text1",
                             .caption = ui::kStraightLengthCaption,
                             .box = ui::kText1Box,
                             .unitName = ui::kStraightLengthUnit.name,
                             .unitText = ui::kStraightLengthUnit.text,
                             .unitBox = ui::kStraightLengthUnit.box.Pixels(),
                             .spokenUnit = ui::kStraightLengthDescription,
                             .placedId = "Text1"};
  // The window starts with the focus in the straight length.
  AddField(page, straightLength, TextBox(straightLength, R"( inputmode="decimal" autofocus)"));
  const Field diameter{.id = "Combo1",
                       .caption = ui::kDiameterCaption,
                       .box = ui::kCombo1Box,
                       .unitName = ui::kDiameterUnit.name,
                       .unitText = ui::kDiameterUnit.text,
                       .unitBox = ui::kDiameterUnit.box.Pixels(),
                       .spokenUnit = ui::kDiameterDescription,
                       .placedId = "Combo1-field"};
  AddField(page, diameter, DiameterList(diameter));
}

// The method note: its formula is the window's tooltip, here a text that shows under the mouse
// and always on a narrow screen, and that a screen reader reads after the note's words, as the
// window names the note.
void AddNote(Page& page) {
  page.form += "    <p" + Attribute("id", ui::kAttribution.name) + " class=\"note\">" +
               Escaped(ui::kAttribution.text) +
               "<span class=\"visually-hidden\">. </span><span class=\"formula\">" +
               Escaped(ui::kAttributionTooltip) + "</span></p>\n";
  page.layout += Place(ui::kAttribution.name, ui::kAttribution.box.Pixels());
}

// The result's frame and the button. The result is spoken whole ("Efektif Boru Uzunluğu
// 53.6 metre") from a status region of its own; the digits drawn in the box are for the eye.
void AddResultBlock(Page& page) {
  page.form +=
      "    <div id=\"Frame1\" class=\"frame\">\n"
      "      <span class=\"frame-caption\" aria-hidden=\"true\">" +
      Escaped(ui::kFrame1Caption) +
      "</span>\n"
      "      <div id=\"Label10\" class=\"result\"" +
      Attribute("data-spoken-unit", ui::kResultUnitSpoken) +
      "><span class=\"digits\" "
      "aria-hidden=\"true\"></span><span class=\"spoken visually-hidden\" role=\"status\">" +
      Escaped(ui::kFrame1Caption) + " " + Escaped(ui::kResultEmptySpoken) +
      "</span></div>\n      <span" + Attribute("id", ui::kResultUnit.name) +
      " class=\"unit\" aria-hidden=\"true\">" + Escaped(ui::kResultUnit.text) +
      "</span>\n    </div>\n";
  page.form +=
      "    <button type=\"button\" id=\"Command1\">" + Escaped(ui::kCommand1Text) + "</button>\n";
  page.layout += Place("Frame1", ui::kFrame1Box.Pixels()) +
                 Place("Label10", ui::kLabel10Box.Pixels()) +
                 Place(ui::kResultUnit.name, ui::kResultUnit.box.Pixels()) +
                 Place("Command1", ui::kCommand1Box.Pixels());
}

void AddFittings(Page& page) {
  page.form += "    <p" + Attribute("id", ui::kFittingsHeading.name) + " class=\"heading\">" +
               Escaped(ui::kFittingsHeading.text) + "</p>\n";
  page.layout += Place(ui::kFittingsHeading.name, ui::kFittingsHeading.box.Pixels());
  for (const ui::LineLayout& line : ui::kLines) {
    page.form += "    <div" + Attribute("id", line.name) + " class=\"line\"></div>\n";
    page.layout +=
        Place(line.name, {ui::TwipsToPixels(line.fromX), ui::TwipsToPixels(line.y),
                          ui::TwipsToPixels(line.toX) - ui::TwipsToPixels(line.fromX), 1});
  }
  for (std::size_t row = 0; row < ui::kFittingRows.size(); ++row) {
    const ui::FittingRowLayout& fitting = ui::kFittingRows[row];
    const ui::LabelLayout caption{
        fitting.captionName, ui::FittingCaptionBox(row, fitting.captionWidth), fitting.caption};
    const Field count{.id = fitting.countName,
                      .caption = caption,
                      .box = ui::FittingCountBox(row),
                      .unitName = fitting.unitName,
                      .unitText = ui::kCountUnit,
                      .unitBox = ui::FittingUnitBox(row).Pixels(),
                      .spokenUnit = ui::kCountUnit,
                      .placedId = fitting.countName};
    const std::string limit = " maxlength=\"" + Number(ui::kCountMaxLength) + "\"" +
                              Attribute("value", ui::kInitialCount) + " inputmode=\"decimal\"";
    AddField(page, count, TextBox(count, limit));
  }
}

Page MakePage() {
  Page page;
  AddUpperBlock(page);
  AddNote(page);
  AddResultBlock(page);
  AddFittings(page);
  const PixelBox client{0, 0, ui::TwipsToPixels(ui::kClientWidthTwips),
                        ui::TwipsToPixels(ui::kClientHeightTwips)};
  page.layout =
      "/* Written by kolvaran_write_page from the window's layout. */\n"
      "@media (min-width: " +
      Number(client.width + 24) + "px) {\n" + Place("Form1", client) + page.layout + "}\n";
  return page;
}

std::string Manifest() {
  const std::string title = Escaped(ui::kWindowTitle);
  return "{\n  \"name\": \"" + title + "\",\n  \"short_name\": \"" + title +
         "\",\n  \"lang\": \"tr\",\n  \"start_url\": \"./\",\n  \"scope\": \"./\",\n"
         "  \"display\": \"standalone\",\n  \"background_color\": \"#ffffff\",\n"
         "  \"theme_color\": \"#2f6fb5\",\n  \"icons\": [\n"
         "    { \"src\": \"kolvaran.svg\", \"sizes\": \"any\", \"type\": \"image/svg+xml\" },\n"
         "    { \"src\": \"kolvaran.png\", \"sizes\": \"32x32\", \"type\": \"image/png\" }\n"
         "  ]\n}\n";
}

bool Read(const std::string& path, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::array<char, 4096> block{};
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0)
    text.append(block.data(), got);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

bool Write(const std::string& path, std::string_view text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// Replaces the one @NAME@ of the template; a template without it is a mistake worth failing on.
bool Fill(std::string& text, std::string_view name, std::string_view value) {
  const std::string marker = "@" + std::string(name) + "@";
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return false;
  text.replace(at, marker.size(), value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kolvaran_write_page TEMPLATE OUTPUT-FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = argv[2];
  std::string html;
  if (!Read(argv[1], html)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const Page page = MakePage();
  if (!Fill(html, "TITLE", Escaped(ui::kWindowTitle)) ||
      !Fill(html, "HEADING", Escaped(ui::kWindowTitle)) || !Fill(html, "FORM", page.form)) {
    std::fprintf(stderr, "%s lacks @TITLE@, @HEADING@ or @FORM@\n", argv[1]);
    return 1;
  }
  if (!Write(folder + "/index.html", html) || !Write(folder + "/layout.css", page.layout) ||
      !Write(folder + "/manifest.webmanifest", Manifest())) {
    std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
