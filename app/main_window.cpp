/*
 * Builds the fixed-size window from controls placed at set pixel positions, connects the two
 * buttons to the Generate and Save handlers, and keeps the frame's outer size at kOuterSize,
 * centred on the screen. Frame margins are often known only once a window manager has mapped the
 * window, so the size is fitted again on show and move, and the window is fitted and centred again
 * once, at the first expose or move where a frame shows. Enter runs Generate and Escape closes the
 * window. The text and preview helpers move UTF-8 text and image bytes between the commands and
 * the controls.
 */
#include "app/main_window.h"

#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <limits>

#include "app/integer_line_edit.h"
#include "app/preview_box.h"

namespace vantrel::app {
namespace {

// CustomizeWindowHint keeps only the hints listed, so the frame has a title, a system menu and a
// close button but no minimise or maximise button.
constexpr Qt::WindowFlags kFrameFlags = Qt::Window | Qt::CustomizeWindowHint |
                                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowCloseButtonHint;

// The layout asks for "微软雅黑" by character height; fontconfig picks an installed CJK face
// when it is missing.
QFont UiFont(int characterHeight) {
  QFont font;
  font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")});
  // A pixel size rather than a point size, so the text keeps its height against the pixel geometry
  // of the layout.
  font.setPixelSize(characterHeight);
  font.setWeight(QFont::Normal);
  return font;
}

template <typename Control>
Control* Place(Control* control, const char* name, QRect geometry) {
  // The layout name becomes the object name, so findChild can find the control by it.
  control->setObjectName(QString::fromUtf8(name));
  control->setGeometry(geometry);
  return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, QRect geometry,
                  int fontHeight) {
  auto* label = Place(new QLabel(QString::fromUtf8(text), parent), name, geometry);
  label->setFont(UiFont(fontHeight));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

template <typename Edit>
Edit* MakeEdit(QWidget* parent, const char* name, const char* text, QRect geometry) {
  auto* edit = Place(new Edit(parent), name, geometry);
  edit->setText(QString::fromUtf8(text));
  edit->setFont(UiFont(12));
  // Lifts QLineEdit's default limit of 32767 characters, so long content is not cut while it is
  // typed.
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, QRect geometry) {
  auto* button = Place(new QPushButton(QString::fromUtf8(text), parent), name, geometry);
  button->setFont(UiFont(14));
  // Enter belongs to the default button alone, whichever control has the focus.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr, kFrameFlags) {
  setWindowTitle(QStringLiteral("Vantrel"));
  setWindowIcon(QIcon(QStringLiteral(":/vantrel/vantrel.png")));
  BuildControls();
  connect(按钮1, &QPushButton::clicked, this, &MainWindow::OnGenerateClicked);
  connect(按钮2, &QPushButton::clicked, this, &MainWindow::OnSaveClicked);
  // A native window first, so that the frame is known when the size is fixed.
  create();
  FitToOuterSize();
  CentreOnScreen();
  // Watching the native window lets the first expose reach PlaceInFrameOnce.
  windowHandle()->installEventFilter(this);
}

void MainWindow::BuildControls() {
  分组框1 = Place(new QGroupBox(this), "分组框1", {6, 5, 360, 83});
  标签1 = MakeLabel(分组框1, "标签1", "二维码内容:", {10, 19, 72, 16}, 12);
  编辑框1 = MakeEdit<QLineEdit>(分组框1, "编辑框1", "", {83, 18, 263, 21});
  标签2 = MakeLabel(分组框1, "标签2", "二维码尺寸:", {10, 45, 72, 16}, 12);
  // Integer fields that start at 256, the same value Generate writes into a size field left empty.
  编辑框2 = MakeEdit<IntegerLineEdit>(分组框1, "编辑框2", "256", {83, 43, 31, 21});
  编辑框3 = MakeEdit<IntegerLineEdit>(分组框1, "编辑框3", "256", {141, 43, 31, 21});
  // A child of the window, made after the group box so that it lies on top of it.
  标签3 = MakeLabel(this, "标签3", "×", {127, 49, 18, 16}, 16);
  分组框2 = Place(new QGroupBox(this), "分组框2", {6, 92, 360, 316});
  // The box is 256 x 256, so larger pictures are cut to it, as the note below says.
  图片框1 = Place(new PreviewBox(分组框2), "图片框1", {52, 14, 256, 256});
  按钮1 = MakeButton(分组框2, "按钮1", "生成二维码", {18, 276, 158, 31});
  按钮1->setDefault(true);
  按钮2 = MakeButton(分组框2, "按钮2", "保存到文件", {184, 276, 158, 31});
  标签4 = MakeLabel(this, "标签4", "注:二维码尺寸大于256x256可能无法正常预览,请保存到文件。",
                    {11, 414, 357, 16}, 13);
}

void MainWindow::FitToOuterSize() {
  // With no frame yet the margins are zero and the client takes the whole outer size; margins of
  // 4, 28, 4, 4 give 371 x 434.
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  const QSize client(kOuterSize.width() - frame.left() - frame.right(),
                     kOuterSize.height() - frame.top() - frame.bottom());
  // Acts only when the size differs or the size is not yet fixed, so repeated calls from show and
  // move change nothing once it is right.
  if (client != size() || minimumSize() != maximumSize()) setFixedSize(client);
}

void MainWindow::CentreOnScreen() {
  // Centred by the outer size: a screen 1920 wide gives x = (1920 - 379) / 2 = 770.
  const QRect area = screen()->geometry();
  move(area.x() + (area.width() - kOuterSize.width()) / 2,
       area.y() + (area.height() - kOuterSize.height()) / 2);
}

void MainWindow::PlaceInFrameOnce() {
  // Null margins mean no frame yet; the flag stops later moves from centring again a window the
  // user has moved.
  if (placedInFrame_ || windowHandle()->frameMargins().isNull()) return;
  placedInFrame_ = true;
  FitToOuterSize();
  CentreOnScreen();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Under X11 the frame is usually there by the first expose, before anything was drawn.
  if (watched == windowHandle() && event->type() == QEvent::Expose) PlaceInFrameOnce();
  return QWidget::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitToOuterSize();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A window manager may only now have put its frame around the window.
  if (isVisible()) PlaceInFrameOnce();
  FitToOuterSize();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter from any control runs Generate, since the buttons themselves are not auto-default.
      按钮1->click();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

std::string MainWindow::ReadText(const QLineEdit& control) {
  // Converted to UTF-8, so full-width digits and other non-ASCII input reach the number readers
  // intact.
  return control.text().toUtf8().toStdString();
}

void MainWindow::WriteText(QLineEdit& control, std::string_view text) {
  // The length is passed explicitly because the view need not end in a null byte.
  control.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void MainWindow::SetPreviewPicture(std::span<const std::uint8_t> bytes) {
  // The box keeps its own copy of the bytes.
  图片框1->SetPicture(bytes);
}

const std::vector<std::uint8_t>& MainWindow::PreviewPicture() const { return 图片框1->Picture(); }

platform::dialog::HWND MainWindow::WindowHandle() {
  // winId creates the native window if none exists yet.
  return static_cast<platform::dialog::HWND>(winId());
}

}  // namespace vantrel::app
