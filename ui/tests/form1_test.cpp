// The main window driven as a user drives it: real key and mouse events, controls found by name.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "ui/fonts.h"
#include "ui/form1.h"
#include "ui/large_edits.h"
#include "ui/screen_reader.h"
#include "ui/shipped_fonts.h"
#include "ui/tests/window_test.h"

namespace {

// The window's plan in twips, 15 to a logical pixel.
QRect Twips(int left, int top, int width, int height) {
  const auto px = [](int twips) { return (twips + 7) / 15; };
  return {px(left), px(top), px(width), px(height)};
}

const QStringList kListTexts = {
    QStringLiteral("27.2  (1\", DN 25)"),   QStringLiteral("41.8  (1 1/2\", DN 40)"),
    QStringLiteral("53.0  (2\", DN 50)"),   QStringLiteral("80.8  (3\", DN 80)"),
    QStringLiteral("105.3  (4\", DN 100)"), QStringLiteral("130.0  (5\", DN 125)"),
    QStringLiteral("155.4  (6\", DN 150)"),
};

const QStringList kCountBoxes = {
    QStringLiteral("Text2"), QStringLiteral("Text3"), QStringLiteral("Text4"),
    QStringLiteral("Text5"), QStringLiteral("Text6"), QStringLiteral("Text7"),
    QStringLiteral("Text8"), QStringLiteral("Text9"),
};

}  // namespace

class Form1Test : public kolvaran::ui::testing::WindowTest {
  Q_OBJECT

 private:
  QLineEdit* Edit(const QString& name) const { return Find<QLineEdit>(name); }
  QComboBox* Combo1() const { return Find<QComboBox>(QStringLiteral("Combo1")); }
  QPushButton* Command1() const { return Find<QPushButton>(QStringLiteral("Command1")); }
  QString Result() const { return Find<QLabel>(QStringLiteral("Label10"))->text(); }

  // Replaces a box's text the way a user does: select all, type. Letters beyond ASCII come as
  // key events carrying their text, as a Turkish keyboard layout sends them.
  void Type(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar c : text) {
      if (c.unicode() < 128) {
        QTest::keyClick(box, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }
  // Steps through the list with the arrow keys, as a keyboard user chooses a diameter.
  void ChooseListEntry(int entry) {
    QComboBox* combo = Combo1();
    combo->setFocus();
    if (combo->currentIndex() < 0) QTest::keyClick(combo, Qt::Key_Down);  // lands on the first
    while (combo->currentIndex() < entry) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > entry) QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentText(), kListTexts[entry]);
  }
  // Weston's headless compositor has no seat: neither keyboard focus nor the clipboard reach the
  // window there, while its layout, fonts and drawing are the real compositor's. The tests that
  // need either say so instead of failing; the offscreen and X11 runs still cover them.
  bool HasKeyboardFocus() const { return form_->isActiveWindow(); }
  static bool HasClipboard() {
    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard probe"));
    return QGuiApplication::clipboard()->text() == QStringLiteral("clipboard probe");
  }
  void Paste(QWidget* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  }
  void Press() { QTest::mouseClick(Command1(), Qt::LeftButton); }

 private slots:
  void initTestCase() {
    kolvaran::ui::RegisterShippedFonts(QCoreApplication::applicationDirPath());
    // Windows has no LANG: there the run names the C library's setting, the way a program
    // would that takes up the user's regional setting.
    if (const QByteArray name = qgetenv("KOLVARAN_TEST_LOCALE"); !name.isEmpty()) {
      QVERIFY2(std::setlocale(LC_ALL, name.constData()) != nullptr, name.constData());
    }
  }
  void layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    const auto row = [](const char* name, QRect geometry) {
      QTest::newRow(name) << QString::fromLatin1(name) << geometry;
    };
    row("Label3", Twips(240, 240, 1095, 255));
    row("Combo1", Twips(1920, 240, 1935, 315));
    row("Label7", Twips(3960, 240, 375, 255));
    row("Label2", Twips(240, 840, 1575, 255));
    row("Text1", Twips(1920, 720, 855, 375));
    row("Label6", Twips(3000, 840, 495, 255));
    row("Label25", Twips(4320, 960, 1695, 255));
    row("Label8", Twips(600, 1320, 1455, 255));
    row("Frame1", Twips(4200, 1680, 1935, 700));
    row("Label10", Twips(120, 240, 1335, 300));  // inside Frame1
    row("Label11", Twips(1560, 240, 255, 255));  // inside Frame1
    row("Command1", Twips(4200, 2640, 1935, 375));
    const char* captions[] = {"Label1",  "Label5",  "Label13", "Label15",
                              "Label17", "Label19", "Label21", "Label23"};
    const int captionWidths[] = {1575, 1575, 1575, 1935, 1815, 1935, 1575, 2175};
    const char* units[] = {"Label4",  "Label12", "Label14", "Label16",
                           "Label18", "Label20", "Label22", "Label24"};
    for (int r = 0; r < 8; ++r) {
      const int top = 1800 + 480 * r;
      row(captions[r], Twips(240, top, captionWidths[r], 375));
      QTest::newRow(qPrintable(kCountBoxes[r])) << kCountBoxes[r] << Twips(2520, top, 615, 375);
      row(units[r], Twips(3240, top + 120, 615, 255));
    }
  }
  void layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QCOMPARE(Find<QWidget>(name)->geometry(), geometry);
  }

  void windowAndLines() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kolvaran"));
    // Windows' UI Automation ids are the object names from the window down.
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->size(), QSize(437, 392));
    // The window shows the very picture that is installed as the program's icon (compared
    // premultiplied, as a pixmap keeps it).
    const QImage installed = QImage(QStringLiteral(KOLVARAN_ICON_PNG))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(installed.size(), QSize(32, 32));
    QCOMPARE(form_->windowIcon().pixmap(32, 32).toImage().convertToFormat(
                 QImage::Format_ARGB32_Premultiplied),
             installed);
    QCOMPARE(Find<QFrame>(QStringLiteral("Line1"))->geometry(), QRect(3, 96, 32, 1));
    QCOMPARE(Find<QFrame>(QStringLiteral("Line4"))->geometry(), QRect(144, 96, 288, 1));
    QCOMPARE(Find<QLabel>(QStringLiteral("Label10"))->parentWidget()->objectName(),
             QStringLiteral("Frame1"));
  }

  // Each line is a run of one colour, one pixel high, with the window's background above and
  // below it: a line placed right but never painted would pass the geometry check above.
  void linesAreDrawn_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("Line1") << QStringLiteral("Line1");
    QTest::newRow("Line4") << QStringLiteral("Line4");
  }
  void linesAreDrawn() {
    QFETCH(QString, name);
    const QImage image = form_->grab().toImage();
    QCOMPARE(image.size(), form_->size());  // one image pixel per logical pixel
    const QRect line = Find<QFrame>(name)->geometry();
    const QRgb background = form_->palette().color(QPalette::Window).rgb();
    const QRgb ink = image.pixel(line.left(), line.top());
    QVERIFY2(std::abs(qGray(ink) - qGray(background)) > 64,
             qPrintable(
                 QStringLiteral("ink %1 on background %2").arg(ink, 0, 16).arg(background, 0, 16)));
    for (int x = line.left(); x <= line.right(); ++x) {
      const QString at = name + QStringLiteral(" at x ") + QString::number(x);
      QVERIFY2(image.pixel(x, line.top()) == ink, qPrintable(at));
      QVERIFY2(image.pixel(x, line.top() - 1) == background,
               qPrintable(at + QStringLiteral(", above")));
      QVERIFY2(image.pixel(x, line.bottom() + 1) == background,
               qPrintable(at + QStringLiteral(", below")));
    }
  }

  // The plan has two separator lines, each beside the fittings' heading; any other line, even one
  // of no size, is a stray control.
  void twoSeparatorLines() {
    QStringList lines;
    for (QFrame* frame : form_->findChildren<QFrame*>()) {
      if (frame->frameShape() == QFrame::HLine) lines << frame->objectName();
    }
    lines.sort();
    QCOMPARE(lines, (QStringList{QStringLiteral("Line1"), QStringLiteral("Line4")}));
  }

  // The result is drawn in a box of its own, right-aligned and centred from top to bottom, as a
  // column of figures reads; measured in its pixels, not its properties.
  void resultIsBoxedAndRightAligned() {
    ChooseListEntry(2);
    Type(Edit(QStringLiteral("Text1")), QStringLiteral("25.5"));
    Press();
    QCOMPARE(Result(), QStringLiteral(" 25.5"));
    QLabel* result = Find<QLabel>(QStringLiteral("Label10"));
    const QImage image = result->grab().toImage();
    QCOMPARE(image.size(), result->size());
    const int width = image.width();
    const int height = image.height();
    const QRgb paper = image.pixel(2, 2);
    const auto differs = [paper](QRgb pixel) { return std::abs(qGray(pixel) - qGray(paper)) > 64; };
    for (const QPoint edge : {QPoint(0, height / 2), QPoint(width - 1, height / 2),
                              QPoint(width / 2, 0), QPoint(width / 2, height - 1)}) {
      QVERIFY2(differs(image.pixel(edge)),
               qPrintable(QStringLiteral("no box at %1, %2").arg(edge.x()).arg(edge.y())));
    }
    // The ink of the figures, inside the box.
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    for (int y = 2; y < height - 2; ++y) {
      for (int x = 2; x < width - 2; ++x) {
        if (!differs(image.pixel(x, y))) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    QVERIFY2(right >= 0, "no figures drawn");
    const QString ink = QStringLiteral("ink from x %1 to %2, y %3 to %4 in %5 x %6")
                            .arg(left)
                            .arg(right)
                            .arg(top)
                            .arg(bottom)
                            .arg(width)
                            .arg(height);
    QVERIFY2(width - 1 - right <= 6, qPrintable(ink));
    QVERIFY2(left > width / 2, qPrintable(ink));
    QVERIFY2(std::abs((top + bottom) - (height - 1)) <= 3, qPrintable(ink));
  }

  void resizingMovesNothing() {
    const QRect before = Command1()->geometry();
    form_->resize(800, 700);
    QTest::qWait(10);
    QCOMPARE(Command1()->geometry(), before);
    QCOMPARE(Edit(QStringLiteral("Text9"))->geometry(), Twips(2520, 1800 + 480 * 7, 615, 375));
  }

  void texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const auto row = [](const char* name, const char* text) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(text);
    };
    row("Label3", "Boru İç Çapı :");
    row("Label7", "mm");
    row("Label2", "Düz Boru Uzunluğu :");
    row("Label6", "m");
    row("Label8", "Kullanılan Fitting'ler");
    row("Label1", "Çek  Valf :");
    row("Label5", "Diyaframlı  Valf :");
    row("Label13", "Küresel Vana :");
    row("Label15", "90 derece Köşeli Dirsek :");
    row("Label17", "90 derece R= d dirsek  :");
    row("Label19", "90 derece R= 2d dirsek :");
    row("Label21", "T Bağlantı :");
    row("Label23", "D= 2d Redüksiyon Bağlantı :");
    for (const char* unit :
         {"Label4", "Label12", "Label14", "Label16", "Label18", "Label20", "Label22", "Label24"}) {
      row(unit, "adet");
    }
    row("Label11", "m");
  }
  void texts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(Find<QLabel>(name)->text(), text);
  }

  // The captions were fitted to these faces; a machine without them gets them from the
  // program's own fonts folder (Windows), so a look-alike never stands in.
  void fontsAreLiberationSans() {
    QCOMPARE(QFontInfo(form_->font()).family(), QStringLiteral("Liberation Sans"));
    const QFontInfo result(Find<QLabel>(QStringLiteral("Label10"))->font());
    QVERIFY(result.bold());
    QCOMPARE(result.family(), QStringLiteral("Liberation Sans"));
  }

  // Every .ttf file of a fonts folder is registered, and nothing else in it, nor a file Qt cannot
  // load; Windows ships the regular and the bold face in a "fonts" folder beside the program, and
  // this is where a Linux build sees it work.
  void fontsFolderIsRegistered() {
    QString regular = QStringLiteral(KOLVARAN_TEST_FONT);
    if (!QFileInfo::exists(regular)) {
      regular = QCoreApplication::applicationDirPath() +
                QStringLiteral("/fonts/LiberationSans-Regular.ttf");
    }
    const QString bold =
        QFileInfo(regular).dir().filePath(QStringLiteral("LiberationSans-Bold.ttf"));
    if (!QFileInfo::exists(regular) || !QFileInfo::exists(bold)) {
      QSKIP("no Liberation Sans files here");
    }
    QTemporaryDir program;
    QVERIFY(program.isValid());
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("fonts")));
    const QDir fonts(program.filePath(QStringLiteral("fonts")));
    QVERIFY(QFile::copy(regular, fonts.filePath(QStringLiteral("LiberationSans-Regular.ttf"))));
    QVERIFY(QFile::copy(bold, fonts.filePath(QStringLiteral("LiberationSans-Bold.ttf"))));
    QVERIFY(QFile::copy(regular, fonts.filePath(QStringLiteral("LiberationSans.txt"))));
    QFile broken(fonts.filePath(QStringLiteral("Broken.ttf")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    QVERIFY(broken.write("not a font") > 0);
    broken.close();
    // A font in the program's own folder is no shipped font.
    QVERIFY(QFile::copy(regular, program.filePath(QStringLiteral("LiberationSans-Regular.ttf"))));

    const QList<int> ids = kolvaran::ui::RegisterShippedFonts(program.path());
    QStringList styles;
    for (const int id : ids) {
      QVERIFY2(id >= 0, qPrintable(QString::number(id)));
      QCOMPARE(QFontDatabase::applicationFontFamilies(id),
               QStringList{QStringLiteral("Liberation Sans")});
    }
    const QList<int> again = kolvaran::ui::RegisterFontsIn(fonts.path());
    for (const int id : ids + again) QFontDatabase::removeApplicationFont(id);  // files go too
    QCOMPARE(ids.size(), 2);
    QCOMPARE(again.size(), 2);
    QCOMPARE(kolvaran::ui::RegisterShippedFonts(fonts.path()), QList<int>{});
    QCOMPARE(kolvaran::ui::RegisterFontsIn(program.filePath(QStringLiteral("none"))), QList<int>{});
  }

  // Windows' "MS Sans Serif" is a bitmap font of that name, without an 11 px bold: the result
  // must pass it over for an outline face, or the longest results overflow their box. A bitmap
  // font of the same name registered here plays its part.
  void resultPassesOverABitmapFontOfItsName() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("mssansserif.bdf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bdf =
        "STARTFONT 2.1\n"
        "FONT -kolvaran-MS Sans Serif-Bold-R-Normal--13-100-96-96-P-80-ISO10646-1\n"
        "SIZE 10 96 96\n"
        "FONTBOUNDINGBOX 8 13 0 -2\n"
        "STARTPROPERTIES 8\n"
        "FAMILY_NAME \"MS Sans Serif\"\n"
        "WEIGHT_NAME \"Bold\"\n"
        "PIXEL_SIZE 13\n"
        "POINT_SIZE 100\n"
        "CHARSET_REGISTRY \"ISO10646\"\n"
        "CHARSET_ENCODING \"1\"\n"
        "FONT_ASCENT 11\n"
        "FONT_DESCENT 2\n"
        "ENDPROPERTIES\n"
        "CHARS 1\n"
        "STARTCHAR five\n"
        "ENCODING 53\n"
        "SWIDTH 615 0\n"
        "DWIDTH 8 0\n"
        "BBX 8 13 0 -2\n"
        "BITMAP\n";
    for (int row = 0; row < 13; ++row) bdf += row % 2 == 0 ? "FF\n" : "81\n";
    bdf += "ENDCHAR\nENDFONT\n";
    QVERIFY(file.write(bdf) == bdf.size());
    file.close();
    const int id = QFontDatabase::addApplicationFont(file.fileName());
    if (id < 0) QSKIP("Qt loads no bitmap fonts here");
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    QFont bitmap(family);
    bitmap.setPixelSize(11);
    bitmap.setBold(true);
    const QString bitmapTaken = QFontInfo(bitmap).family();
    const QString resultTaken = QFontInfo(kolvaran::ui::ResultFont()).family();
    QFontDatabase::removeApplicationFont(id);
    QCOMPARE(family, QStringLiteral("MS Sans Serif"));
    QCOMPARE(bitmapTaken, family);  // the stand-in is found by its name at all
    QCOMPARE(resultTaken, QStringLiteral("Liberation Sans"));
  }

  // A clipped caption is a bug; measured with the fonts the window really uses.
  void everyTextFitsItsBox() {
    for (QLabel* label : form_->findChildren<QLabel*>()) {
      if (label->objectName() != QStringLiteral("Label10")) {
        QVERIFY2(QFontInfo(label->font()).pixelSize() == QFontInfo(form_->font()).pixelSize() &&
                     !label->font().bold(),
                 qPrintable(label->objectName() + QStringLiteral(" has its own font")));
      }
      const int needed = label->fontMetrics().horizontalAdvance(label->text());
      QVERIFY2(needed <= label->contentsRect().width(),
               qPrintable(label->objectName() + QStringLiteral(": ") + label->text()));
    }
    auto* frame = Find<QGroupBox>(QStringLiteral("Frame1"));
    QCOMPARE(frame->title(), QStringLiteral("Efektif Boru Uzunluğu"));
    QVERIFY(frame->fontMetrics().horizontalAdvance(frame->title()) < frame->width() - 12);
    QCOMPARE(Command1()->text(), QStringLiteral("Hesapla"));
    // The widest result text the label can be asked to show.
    QLabel* result = Find<QLabel>(QStringLiteral("Label10"));
    QVERIFY(result->font().bold());
    QVERIFY(result->fontMetrics().horizontalAdvance(QStringLiteral("-1.234567E+38")) <=
            result->contentsRect().width());
  }

  // 11 px is 8.25 pt at 96 dots per inch; in pixels it keeps its proportion to the pixel-placed
  // boxes. Metric-alikes of Arial come first: the wider DejaVu faces would clip captions.
  void fonts() {
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed"),
                              QStringLiteral("DejaVu Sans")};
    const auto check = [](QWidget* widget, const QStringList& families, bool bold) {
      const QString name = widget->objectName();
      const QFont font = widget->font();
      QVERIFY2(font.pixelSize() == 11, qPrintable(name));
      QVERIFY2(font.bold() == bold, qPrintable(name));
      QVERIFY2(font.families() == families,
               qPrintable(name + QStringLiteral(": ") + font.families().join(QLatin1Char(','))));
      const QFontInfo used(font);
      QVERIFY2(used.pixelSize() == 11, qPrintable(name));
      QVERIFY2(used.bold() == bold, qPrintable(name));
      QVERIFY2(families.contains(used.family()),
               qPrintable(name + QStringLiteral(": ") + used.family()));
    };
    check(form_.get(), sans, false);
    int controls = 0;
    for (QWidget* widget : form_->findChildren<QWidget*>()) {
      const QString name = widget->objectName();
      // The parts Qt builds inside a control are not the window's to set.
      if (name.isEmpty() || name.startsWith(QStringLiteral("qt_"))) continue;
      ++controls;
      if (name == QStringLiteral("Label10")) {
        check(widget, QStringList{QStringLiteral("MS Sans Serif")} + sans, true);
      } else {
        check(widget, sans, false);
      }
      if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(controls, 38);  // every control of the window plan went through a check
    // The packages the build installs provide the first choice.
    if (QFontDatabase::families().contains(sans[0])) {
      QCOMPARE(QFontInfo(form_->font()).family(), sans[0]);
    }
  }

  // Each caption is the box's label for assistive technology, in both directions.
  void captionsLabelTheirBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    const auto row = [](const char* box, const char* caption) {
      QTest::newRow(box) << QString::fromLatin1(box) << QString::fromLatin1(caption);
    };
    row("Combo1", "Label3");
    row("Text1", "Label2");
    row("Text2", "Label1");
    row("Text3", "Label5");
    row("Text4", "Label13");
    row("Text5", "Label15");
    row("Text6", "Label17");
    row("Text7", "Label19");
    row("Text8", "Label21");
    row("Text9", "Label23");
  }
  void captionsLabelTheirBoxes() {
    QFETCH(QString, box);
    QFETCH(QString, caption);
    const auto objects = [](QWidget* widget, QAccessible::Relation relation) {
      QList<QObject*> related;
      for (const auto& [other, kind] :
           QAccessible::queryAccessibleInterface(widget)->relations(relation)) {
        if (kind == relation) related << other->object();
      }
      return related;
    };
    QWidget* const boxWidget = Find<QWidget>(box);
    QLabel* const captionLabel = Find<QLabel>(caption);
    QCOMPARE(objects(boxWidget, QAccessible::Label), QList<QObject*>{captionLabel});
    QCOMPARE(objects(captionLabel, QAccessible::Labelled), QList<QObject*>{boxWidget});
  }

  void initialState() {
    if (HasKeyboardFocus()) QCOMPARE(QApplication::focusWidget(), Edit(QStringLiteral("Text1")));
    QCOMPARE(Edit(QStringLiteral("Text1"))->text(), QString());
    QCOMPARE(Combo1()->currentText(), QString());
    QCOMPARE(Combo1()->currentIndex(), -1);
    QVERIFY(Combo1()->isEditable());
    QCOMPARE(Result(), QString());
    for (const QString& name : kCountBoxes) {
      QCOMPARE(Edit(name)->text(), QStringLiteral("0"));
      QCOMPARE(Edit(name)->maxLength(), 3);
    }
    QStringList entries;
    for (int i = 0; i < Combo1()->count(); ++i) entries << Combo1()->itemText(i);
    QCOMPARE(entries, kListTexts);
  }

  void focusWalk() {
    if (!HasKeyboardFocus()) QSKIP("the platform gives the window no keyboard focus");
    const QStringList order =
        QStringList{QStringLiteral("Text1"), QStringLiteral("Combo1"), QStringLiteral("Command1")} +
        kCountBoxes + QStringList{QStringLiteral("Text1")};
    for (const QString& name : order) {
      QCOMPARE(QApplication::focusWidget(), Find<QWidget>(name));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // And back the other way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);  // from Combo1
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Edit(QStringLiteral("Text9")));
  }

  void countBoxTakesThreeCharacters() {
    if (!HasClipboard()) QSKIP("the platform has no clipboard for the window");
    QLineEdit* box = Edit(QStringLiteral("Text5"));
    Type(box, QStringLiteral("1234"));
    QCOMPARE(box->text(), QStringLiteral("123"));
    Paste(box, QStringLiteral("98765"));
    QCOMPARE(box->text(), QStringLiteral("987"));
  }

  void choosingWithTheMouse() {
    QComboBox* combo = Combo1();
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 8, combo->height() / 2));
    QAbstractItemView* list = combo->view();
    // QTRY_VERIFY would do, but Qt 6.8's expansion narrows a long to int (-Wconversion).
    QVERIFY(QTest::qWaitFor([list] { return list->isVisible(); }));
    // On Wayland the compositor places the list's window a while after it is shown; a click
    // before that misses the entry on a busy machine.
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // The list ignores a release until a double-click interval after its opening has been seen
    // to pass, which a busy machine can hold back beyond any fixed wait; a hand clicks again.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QRect item = list->visualRect(list->model()->index(4, 0));
    QVERIFY(QTest::qWaitFor(
        [&] {
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
          return QTest::qWaitFor([list] { return !list->isVisible(); },
                                 QApplication::doubleClickInterval() * 2);
        },
        20000));
    QCOMPARE(combo->currentText(), kListTexts[4]);
    Press();
    QCOMPARE(Result(), QStringLiteral(" 0"));
  }

  void diameterTakesAnyText() {
    Type(Combo1(), QStringLiteral("13"));  // a prefix of a list entry stays as typed
    QCOMPARE(Combo1()->currentText(), QStringLiteral("13"));
    Type(Combo1(), QStringLiteral("çap?"));
    QCOMPARE(Combo1()->currentText(), QStringLiteral("çap?"));
    // Of any length, like the straight length: Qt's own limit would cut a text at 32767.
    for (QLineEdit* box : {Combo1()->lineEdit(), Edit(QStringLiteral("Text1"))}) {
      box->setText(QString(40000, QLatin1Char('5')));
      QCOMPARE(box->text().size(), 40000);
    }
  }

  void enterElsewhereDoesNotCalculate_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name :
         QStringList{QStringLiteral("Text1"), QStringLiteral("Combo1")} + kCountBoxes) {
      QTest::newRow(qPrintable(name)) << name;
    }
  }
  void enterElsewhereDoesNotCalculate() {
    QFETCH(QString, name);
    ChooseListEntry(0);
    Type(Edit(QStringLiteral("Text1")), QStringLiteral("10"));
    Type(Combo1(), QStringLiteral("99.5"));
    QWidget* control = Find<QWidget>(name);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClick(control, Qt::Key_Enter);
    QCOMPARE(Result(), QString());
    QCOMPARE(Combo1()->count(), 7);  // Enter in the diameter field adds nothing to the list
  }

  // Only Return, Enter (main or keypad) and Space press the focused button; any other key,
  // including those a button or its window may act on, leaves the result empty.
  void keysOnTheButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("calculates");
    const auto row = [](const char* name, Qt::Key key, bool calculates,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
      QTest::newRow(name) << int(key) << int(modifiers) << calculates;
    };
    row("Return", Qt::Key_Return, true);
    row("Enter", Qt::Key_Enter, true);
    row("keypad Enter", Qt::Key_Enter, true, Qt::KeypadModifier);
    row("Space", Qt::Key_Space, true);
    row("Delete", Qt::Key_Delete, false);
    row("Backspace", Qt::Key_Backspace, false);
    row("Insert", Qt::Key_Insert, false);
    row("Escape", Qt::Key_Escape, false);
    row("Left", Qt::Key_Left, false);
    row("Right", Qt::Key_Right, false);
    row("Up", Qt::Key_Up, false);
    row("Down", Qt::Key_Down, false);
    row("Home", Qt::Key_Home, false);
    row("End", Qt::Key_End, false);
    row("PageUp", Qt::Key_PageUp, false);
    row("PageDown", Qt::Key_PageDown, false);
    row("F1", Qt::Key_F1, false);
    row("F2", Qt::Key_F2, false);
    row("F10", Qt::Key_F10, false);
    row("Menu", Qt::Key_Menu, false);
    row("H, the button's initial", Qt::Key_H, false);
    row("letter A", Qt::Key_A, false);
    row("digit 1", Qt::Key_1, false);
    row("keypad 0", Qt::Key_0, false, Qt::KeypadModifier);
    row("plus", Qt::Key_Plus, false);
  }
  void keysOnTheButton() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, calculates);
    Command1()->setFocus();
    QTest::keyClick(Command1(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Result(), calculates ? QStringLiteral(" 0") : QString());
  }

  // No default button: Command1 draws as a plain push button of its size and text in the same
  // window does (never shown), without the frame a style gives a default or auto-default button.
  void buttonDrawsAsNoDefault() {
    QPushButton* button = Command1();
    QPushButton plain(button->text(), form_.get());
    plain.setGeometry(button->geometry());
    const auto look = [](QWidget* widget) {
      return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(look(button), look(&plain));
  }

  // The button calculates once per key press: its release, the shortcut check before it and
  // events that are no key events at all press nothing, and reach the button as before.
  void onlyAKeyPressPressesTheButton() {
    QPushButton* button = Command1();
    button->setFocus();
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(Result(), QStringLiteral(" 0"));
    for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::ShortcutOverride}) {
      for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &event);
      }
    }
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(button, &focusOut);
    QCOMPARE(clicks.count(), 1);
    // A press the filter passes on still reaches the button.
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicks.count(), 2);
  }

  void calculates_data() {
    QTest::addColumn<int>("entry");  // list entry to choose, or -1 to type the diameter
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("straight");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QString>("result");
    const QStringList zeros(8, QStringLiteral("0"));
    const QStringList ones(8, QStringLiteral("1"));
    QTest::newRow("right after start") << -1 << QString() << QString() << zeros << " 0";
    QTest::newRow("first entry, 10 m") << 0 << QString() << "10" << zeros << " 10";
    QTest::newRow("DN25 worked example")
        << 0 << QString() << "10" << QStringList{"2", "0", "0", "0", "3", "0", "0", "0"} << " 26.9";
    QTest::newRow("DN50, one of each") << 2 << QString() << "25.5" << ones << " 53.6";
    QTest::newRow("DN150, counts 1 to 8")
        << 6 << QString() << "100" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"} << " 441";
    QTest::newRow("typed 100 mm") << -1 << "100"
                                  << "0" << ones << " 59.3";
    QTest::newRow("typed 20 mm") << -1 << "20"
                                 << "10" << ones << " 0";
    QTest::newRow("typed 160 mm") << -1 << "160"
                                  << "10" << ones << " 0";
    QTest::newRow("negative count and length")
        << 3 << QString() << "-5" << QStringList{"-1", "0", "0", "0", "0", "0", "0", "0"} << "-30";
    QTest::newRow("comma is no separator") << 0 << QString() << "1,5" << zeros << " 1";
    QTest::newRow("seven digits") << 0 << QString() << "12345678" << zeros << " 1.234568E+07";
  }
  void calculates() {
    QFETCH(int, entry);
    QFETCH(QString, diameter);
    QFETCH(QString, straight);
    QFETCH(QStringList, counts);
    QFETCH(QString, result);
    if (entry >= 0) {
      ChooseListEntry(entry);
    } else {
      Type(Combo1(), diameter);
    }
    Type(Edit(QStringLiteral("Text1")), straight);
    for (int i = 0; i < 8; ++i) Type(Edit(kCountBoxes[i]), counts[i]);
    Press();
    QCOMPARE(Result(), result);
    QCOMPARE(Combo1()->count(), 7);
  }

  void resultWaitsForTheButton() {
    ChooseListEntry(0);
    Type(Edit(QStringLiteral("Text1")), QStringLiteral("10"));
    Press();
    QCOMPARE(Result(), QStringLiteral(" 10"));
    Type(Edit(QStringLiteral("Text1")), QStringLiteral("20"));
    Type(Edit(QStringLiteral("Text2")), QStringLiteral("1"));
    ChooseListEntry(1);
    QCOMPARE(Result(), QStringLiteral(" 10"));
    Press();
    QCOMPARE(Result(), QStringLiteral(" 30"));
    for (int i = 0; i < 5; ++i) Press();
    QCOMPARE(Combo1()->count(), 7);
  }

  void longStraightLengthStaysResponsive() {
    if (!HasClipboard()) QSKIP("the platform has no clipboard for the window");
    ChooseListEntry(0);
    QElapsedTimer timer;
    timer.start();
    Paste(Edit(QStringLiteral("Text1")), QString(200000, QLatin1Char('7')));
    QCOMPARE(Edit(QStringLiteral("Text1"))->text().size(), 200000);
    Press();
    QCOMPARE(Result(), QStringLiteral(" Infinity"));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
  }

  // Ctrl+Z as many times as it changes anything; returns the texts it went through.
  QStringList UndoAll(QLineEdit* box) {
    QStringList texts;
    for (int i = 0; i < 20 && box->isUndoAvailable(); ++i) {
      QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
      texts << box->text();
    }
    return texts;
  }

  // Every box's undo reaches back to the last calculation and no further: the edits since then
  // are taken back in order, what came before the calculation is gone, so a day's typing does
  // not pile up in the history.
  void undoReachesBackToTheLastCalculation_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"Text1", "Combo1", "Text2"}) QTest::newRow(name) << name;
  }
  void undoReachesBackToTheLastCalculation() {
    if (!HasKeyboardFocus()) QSKIP("the compositor gives the window no keyboard focus");
    QFETCH(QString, name);
    QLineEdit* box = Box(name);
    Type(box, QStringLiteral("12"));
    Type(box, QStringLiteral("34"));
    Press();
    Type(box, QStringLiteral("56"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("5"));
    const QStringList undone = UndoAll(box);
    QVERIFY2(!undone.isEmpty(), "the edits after the calculation cannot be undone");
    QVERIFY2(undone.contains(QStringLiteral("56")), qPrintable(undone.join(u'|')));
    QCOMPARE(undone.last(), QStringLiteral("34"));
    QVERIFY(!box->isUndoAvailable());
    // Redo still replays what undo took back since the calculation.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(box->text() != QStringLiteral("34"));
    // A box left alone keeps its history through any number of calculations.
    Type(box, QStringLiteral("78"));
    Press();
    Press();
    QCOMPARE(box->text(), QStringLiteral("78"));
    QVERIFY(!box->isUndoAvailable());
  }

  // Thousands of characters pasted, cut, deleted or typed over at once leave no record of a
  // character each (ui/large_edits.h); each such edit is still one Ctrl+Z, after the small
  // edits made since, and ends at a calculation as the boxes' own undo does.
  void largeEditsAreOneUndoStep_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"Text1", "Combo1"}) QTest::newRow(name) << name;
  }
  void largeEditsAreOneUndoStep() {
    if (!HasKeyboardFocus() || !HasClipboard()) QSKIP("no keyboard focus or clipboard here");
    QFETCH(QString, name);
    QLineEdit* box = Box(name);
    QWidget* keys = name == QStringLiteral("Combo1") ? static_cast<QWidget*>(Combo1()) : box;
    const QString large(kolvaran::ui::LargeEdits::kLargeEdit + 1, QLatin1Char('7'));
    Type(keys, QStringLiteral("12"));
    QTest::keyClick(keys, Qt::Key_Left);
    QGuiApplication::clipboard()->setText(QStringLiteral("8") + large + QStringLiteral("\n9"));
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
    // As Qt's own paste: the text as it came, its line break included.
    QCOMPARE(box->text(), QStringLiteral("18") + large + QStringLiteral("\n92"));
    QCOMPARE(box->cursorPosition(), box->text().size() - 1);
    QVERIFY2(!box->isUndoAvailable(), "the paste went through the per-character record");
    const auto shaped = [box] {
      return (box->font().styleStrategy() & QFont::PreferNoShaping) == 0;
    };
    QVERIFY2(!shaped(), "a long text is shaped at every repaint");
    QTest::keyClick(keys, Qt::Key_Backspace);  // a small edit after it, in Qt's record
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text().size(), large.size() + 5);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("12"));
    QCOMPARE(box->cursorPosition(), 1);
    QVERIFY2(shaped(), "a short text is drawn without kerning");
    QCOMPARE(box->font().family(), form_->font().family());
    // Typed over, deleted either way and cut: each a single step back to the large text.
    for (const auto& [key, modifiers, left] :
         {std::tuple{Qt::Key_4, Qt::NoModifier, QStringLiteral("4")},
          std::tuple{Qt::Key_Delete, Qt::NoModifier, QString()},
          std::tuple{Qt::Key_Backspace, Qt::NoModifier, QString()},
          std::tuple{Qt::Key_X, Qt::ControlModifier, QString()}}) {
      box->setText(large);
      QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(keys, key, modifiers);
      QCOMPARE(box->text(), left);
      QVERIFY(!box->isUndoAvailable());
      QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(box->text(), large);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), large);  // what the cut took
    // Keys that edit nothing leave a large selection alone.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Escape);
    QCOMPARE(box->text(), large);
    QCOMPARE(QGuiApplication::clipboard()->text(), large);
    // A paste just below the size goes through Qt's own record; after a calculation neither
    // undo reaches back.
    box->setText(QStringLiteral("5"));
    Paste(keys, large.left(kolvaran::ui::LargeEdits::kLargeEdit));
    QVERIFY(box->isUndoAvailable());
    box->setText(QStringLiteral("5"));
    Paste(keys, large);
    Press();
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), large);
  }

  // A count box holds three characters, but a paste of thousands into it goes the large edits'
  // way all the same: no record of a character each, and one Ctrl+Z back.
  // A long text pasted into a count box is cut to what the box's limit leaves, and the text
  // after the caret stays: "12" with the caret between its digits takes one 8, as any paste
  // into a box with a limit does. One Ctrl+Z takes it back.
  void largePasteIntoACountBoxKeepsToTheLimit_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : kCountBoxes) QTest::newRow(qPrintable(name)) << name;
  }
  void largePasteIntoACountBoxKeepsToTheLimit() {
    if (!HasKeyboardFocus() || !HasClipboard()) QSKIP("no keyboard focus or clipboard here");
    QFETCH(QString, name);
    QLineEdit* box = Edit(name);
    Type(box, QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Left);
    QGuiApplication::clipboard()->setText(
        QString(kolvaran::ui::LargeEdits::kLargeEdit + 1, QLatin1Char('8')));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("182"));
    QCOMPARE(box->cursorPosition(), 2);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("12"));
    QCOMPARE(box->cursorPosition(), 1);
  }

  // Closing a history leaves the caret and the selection where the user put them. A click on
  // the button takes the focus, and with it the box's selection; an assistive technology's press
  // leaves the focus, and the selection, in the box.
  void calculationKeepsCaretAndSelection_data() {
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("selected");
    QTest::newRow("caret inside, mouse")
        << QList<QKeyCombination>{Qt::Key_Home, Qt::Key_Right} << true << 1 << QString();
    QTest::newRow("caret inside, press action")
        << QList<QKeyCombination>{Qt::Key_End, Qt::Key_Left} << false << 3 << QString();
    QTest::newRow("selected forwards")
        << QList<QKeyCombination>{Qt::Key_Home, Qt::Key_Right, Qt::SHIFT | Qt::Key_Right} << false
        << 2 << QStringLiteral("5");
    QTest::newRow("selected from the start")
        << QList<QKeyCombination>{Qt::Key_Home, Qt::SHIFT | Qt::Key_Right,
                                  Qt::SHIFT | Qt::Key_Right}
        << false << 2 << QStringLiteral("25");
    QTest::newRow("selected backwards")
        << QList<QKeyCombination>{Qt::Key_End, Qt::SHIFT | Qt::Key_Left, Qt::SHIFT | Qt::Key_Left}
        << false << 2 << QStringLiteral(".5");
    QTest::newRow("selected backwards, the last character")
        << QList<QKeyCombination>{Qt::Key_End, Qt::SHIFT | Qt::Key_Left} << false << 3
        << QStringLiteral("5");
  }
  void calculationKeepsCaretAndSelection() {
    if (!HasKeyboardFocus()) QSKIP("the compositor gives the window no keyboard focus");
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(bool, byMouse);
    QFETCH(int, cursor);
    QFETCH(QString, selected);
    ChooseListEntry(0);
    QLineEdit* box = Edit(QStringLiteral("Text1"));
    Type(box, QStringLiteral("25.5"));
    for (const QKeyCombination key : keys) QTest::keyClick(box, key.key(), key.keyboardModifiers());
    if (byMouse) {
      Press();
    } else {
      QAccessible::queryAccessibleInterface(Command1())
          ->actionInterface()
          ->doAction(QAccessibleActionInterface::pressAction());
    }
    // The press action clicks after a moment.
    QVERIFY(QTest::qWaitFor([this] { return !Result().isEmpty(); }));
    QCOMPARE(Result(), QStringLiteral(" 25.5"));
    QCOMPARE(box->text(), QStringLiteral("25.5"));
    QVERIFY(!box->isUndoAvailable());
    QCOMPARE(box->cursorPosition(), cursor);
    QCOMPARE(box->selectedText(), selected);
  }

  void accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("description");
    const auto row = [](const char* name, const char* spoken, const char* description) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(spoken)
                          << QString::fromUtf8(description);
    };
    // The empty diameter list: on Windows it is named by its caption, as the box inside is; over
    // AT-SPI its name is its text (the caption labels it), which a reader takes for its value.
    // A text box, likewise, is named by its caption on Windows and only labelled by it over
    // AT-SPI, where a reader reads an empty box's own name as its text.
    const auto box = [](const char* caption) {
      return kolvaran::ui::InnerBoxTakesFieldName() ? caption : "";
    };
    row("Combo1", box("Boru İç Çapı"), "milimetre");
    row("Text1", box("Düz Boru Uzunluğu"), "metre");
    row("Text2", box("Çek Valf"), "adet");
    row("Text6", box("90 derece R= d dirsek"), "adet");
    row("Text9", box("D= 2d Redüksiyon Bağlantı"), "adet");
    row("Command1", "Hesapla", "");
  }
  void accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, spoken);
    QFETCH(QString, description);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Find<QWidget>(name));
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), spoken);
    QCOMPARE(accessible->text(QAccessible::Description), description);
  }

  void resultIsReadable() {
    Press();
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(Find<QLabel>(QStringLiteral("Label10")));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Efektif Boru Uzunluğu 0 metre"));
    // Its name says caption and unit already: a description would be read after it again.
    QCOMPARE(accessible->text(QAccessible::Description), QString());
  }

  // The suite runs once more with LANG and LC_ALL Turkish; this shows that run is real.
  void regionalSetting() {
    if (!qEnvironmentVariable("LC_ALL").startsWith(QStringLiteral("tr_TR")) &&
        !qEnvironmentVariable("KOLVARAN_TEST_LOCALE").startsWith(QStringLiteral("Turkish"))) {
      QSKIP("not the Turkish run");
    }
    QCOMPARE(QLocale::system().language(), QLocale::Turkish);
    QCOMPARE(std::localeconv()->decimal_point, ",");
  }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
