#include "app/preview_box.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

namespace vantrel::app {
namespace {

// Qt refuses to decode an image above its allocation limit (128 MB: 5793 x 5793 pixels at four
// bytes each), and its PNG reader cannot decode a part of one. The limit is Qt's one
// process-wide setting, so it is lifted for this read alone and put back at once. Generate
// has just held a bitmap of the same size, so the memory is there.
class AllocationLimitLifted {
 public:
  AllocationLimitLifted() : previous_(QImageReader::allocationLimit()) {
    QImageReader::setAllocationLimit(0);
  }
  ~AllocationLimitLifted() { QImageReader::setAllocationLimit(previous_); }
  AllocationLimitLifted(const AllocationLimitLifted&) = delete;
  AllocationLimitLifted& operator=(const AllocationLimitLifted&) = delete;

 private:
  int previous_;
};

// The decoded picture cut to what a box of the given size can show.
QImage VisiblePart(std::span<const std::uint8_t> bytes, QSize box) {
  if (bytes.empty()) return {};
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage image;
  {
    AllocationLimitLifted lifted;
    image = reader.read();
  }
  if (image.width() > box.width() || image.height() > box.height())
    image = image.copy(QRect(QPoint(0, 0), image.size().boundedTo(box)));
  return image;
}

}  // namespace

PreviewBox::PreviewBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
}

void PreviewBox::SetPicture(std::span<const std::uint8_t> bytes) {
  bytes_.assign(bytes.begin(), bytes.end());
  image_ = VisiblePart(bytes_, size());
  update();
}

void PreviewBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (image_.isNull()) return;
  QPainter painter(this);
  const QRect inside = contentsRect();
  painter.setClipRect(inside);
  painter.drawImage(inside.topLeft(), image_);
}

}  // namespace vantrel::app
