/*
 * Fits a shared picture into the node's rectangle and passes its pixels to the renderer under this
 * widget's id and version.
 */
#include "engine/draw/PixelPicture.h"

#include <atomic>

#include "engine/scene/Node.h"

namespace {
// Apart from the video players' keys: both draw through the renderer's pictures made in memory.
std::atomic<uint64_t> g_nextId{uint64_t{1} << 62};
}  // namespace

PixelPicture::PixelPicture() : m_id(g_nextId++) {}

void PixelPicture::SetPicture(std::shared_ptr<const PixelImage> picture) {
  // Compares pointers, not pixels: the same object set again keeps its version, so the renderer
  // does not upload it anew.
  if (picture == m_picture) return;
  m_picture = std::move(picture);
  ++m_version;
}

Rect PixelPicture::DrawnRect() const {
  const Node* node = GetNode();
  if (!node || !m_picture || m_picture->Width() <= 0 || m_picture->Height() <= 0) return {};
  const Rect local = node->LocalRect();
  if (!m_preserveAspect || local.w <= 0.f || local.h <= 0.f) return local;
  const float aspect = static_cast<float>(m_picture->Width()) / static_cast<float>(m_picture->Height());
  // Width first, then height if that is too tall: a 200 × 400 picture in a 100 × 100 node would be
  // 200 high, so it becomes 50 × 100.
  float w = local.w, h = local.w / aspect;
  if (h > local.h) {
    h = local.h;
    w = local.h * aspect;
  }
  return {local.x + (local.w - w) * 0.5f, local.y + (local.h - h) * 0.5f, w, h};
}

void PixelPicture::Draw(DrawContext& context) {
  const Rect rect = DrawnRect();
  // An empty rectangle also stands for no picture, so m_picture is not null below.
  if (rect.w <= 0.f || rect.h <= 0.f) return;
  context.renderer.DrawPixels(m_id, m_version, m_picture->Pixels().data(), m_picture->Width(), m_picture->Height(),
                              context.world, rect, DrawColor(context));
}
