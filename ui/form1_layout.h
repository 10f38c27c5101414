// Where every control of the main window stands, in twips (1/1440 inch), and its fixed texts.
// Positions are fixed: resizing the window moves nothing. Free of Qt, since the web page is made
// from the same texts and places.
#pragma once

#include <array>
#include <cstddef>

#include "calc/size_classes.h"

namespace kolvaran::ui {

// 15 twips make one logical pixel (96 dots per inch); Qt scales logical pixels on dense screens.
constexpr int TwipsToPixels(int twips) {
  return (twips + 7) / 15;
}

struct PixelBox {
  int left;
  int top;
  int width;
  int height;
};

struct TwipsBox {
  int left;
  int top;
  int width;
  int height;
  constexpr PixelBox Pixels() const {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
  }
};

inline constexpr int kClientWidthTwips = 6555;
inline constexpr int kClientHeightTwips = 5880;

struct LabelLayout {
  const char* name;
  TwipsBox box;
  const char* text;  // UTF-8
};

// The upper block: each input with its caption, its unit and what a screen reader says of it.
inline constexpr LabelLayout kDiameterCaption = {"Label3", {240, 240, 1095, 255}, "Boru İç Çapı :"};
inline constexpr LabelLayout kDiameterUnit = {"Label7", {3960, 240, 375, 255}, "mm"};
inline constexpr const char* kDiameterDescription = "milimetre";
inline constexpr LabelLayout kStraightLengthCaption = {
    "Label2", {240, 840, 1575, 255}, "Düz Boru Uzunluğu :"};
inline constexpr LabelLayout kStraightLengthUnit = {"Label6", {3000, 840, 495, 255}, "m"};
inline constexpr const char* kStraightLengthDescription = "metre";

inline constexpr TwipsBox kCombo1Box = {1920, 240, 1935, 315};
inline constexpr TwipsBox kText1Box = {1920, 720, 855, 375};

inline constexpr LabelLayout kAttribution = {
    "Label25", {4320, 960, 1695, 255}, "Eşdeğer boy yöntemi"};
inline constexpr const char* kAttributionTooltip =
    "Efektif uzunluk = düz boru uzunluğu + her fitting için adet × eşdeğer uzunluk.\n"
    "Eşdeğer uzunluklar, iç çaptan seçilen DN 25 – DN 150 boru sınıfına göre alınır.";

inline constexpr LabelLayout kFittingsHeading = {
    "Label8", {600, 1320, 1455, 255}, "Kullanılan Fitting'ler"};

struct LineLayout {
  const char* name;
  int fromX;
  int toX;
  int y;
};
inline constexpr std::array<LineLayout, 2> kLines = {{
    {"Line1", 50, 520, 1440},
    {"Line4", 2160, 6480, 1440},
}};

// One row per fitting kind, top to bottom in FittingKind order.
struct FittingRowLayout {
  FittingKind kind;
  const char* captionName;
  const char* caption;  // UTF-8, spacing exact
  int captionWidth;
  const char* countName;
  const char* unitName;
};
inline constexpr std::array<FittingRowLayout, kFittingKindCount> kFittingRows = {{
    {FittingKind::CheckValve, "Label1", "Çek  Valf :", 1575, "Text2", "Label4"},
    {FittingKind::DiaphragmValve, "Label5", "Diyaframlı  Valf :", 1575, "Text3", "Label12"},
    {FittingKind::BallValve, "Label13", "Küresel Vana :", 1575, "Text4", "Label14"},
    {FittingKind::SharpElbow90, "Label15", "90 derece Köşeli Dirsek :", 1935, "Text5", "Label16"},
    {FittingKind::Elbow90RadiusD, "Label17", "90 derece R= d dirsek  :", 1815, "Text6", "Label18"},
    {FittingKind::Elbow90Radius2D, "Label19", "90 derece R= 2d dirsek :", 1935, "Text7", "Label20"},
    {FittingKind::Tee, "Label21", "T Bağlantı :", 1575, "Text8", "Label22"},
    {FittingKind::Reducer2D, "Label23", "D= 2d Redüksiyon Bağlantı :", 2175, "Text9", "Label24"},
}};

constexpr int FittingRowTop(std::size_t row) {
  return 1800 + 480 * static_cast<int>(row);
}
constexpr TwipsBox FittingCaptionBox(std::size_t row, int width) {
  return {240, FittingRowTop(row), width, 375};
}
constexpr TwipsBox FittingCountBox(std::size_t row) {
  return {2520, FittingRowTop(row), 615, 375};
}
constexpr TwipsBox FittingUnitBox(std::size_t row) {
  return {3240, FittingRowTop(row) + 120, 615, 255};
}
inline constexpr const char* kCountUnit = "adet";
inline constexpr const char* kInitialCount = "0";
inline constexpr int kCountMaxLength = 3;

// The result block; the two labels inside the frame are placed from the frame's corner.
inline constexpr TwipsBox kFrame1Box = {4200, 1680, 1935, 700};
inline constexpr const char* kFrame1Caption = "Efektif Boru Uzunluğu";
inline constexpr TwipsBox kLabel10Box = {120, 240, 1335, 300};
inline constexpr LabelLayout kResultUnit = {"Label11", {1560, 240, 255, 255}, "m"};
inline constexpr const char* kResultUnitSpoken = "metre";
inline constexpr const char* kResultEmptySpoken = "boş";
inline constexpr TwipsBox kCommand1Box = {4200, 2640, 1935, 375};
inline constexpr const char* kCommand1Text = "Hesapla";

inline constexpr const char* kWindowTitle = "Kolvaran";

}  // namespace kolvaran::ui
