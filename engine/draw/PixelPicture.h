#pragma once
// A picture made in memory (a downloaded promotion picture) in a node's rectangle: fitted inside it
// with its shape kept and centred, or stretched over it; tinted by the colour and the groups' alpha.
// Draws nothing without a picture. Owned by its node.

#include <cstdint>
#include <memory>

#include "engine/draw/PixelImage.h"
#include "engine/draw/Renderer.h"

class PixelPicture : public Graphic {
 public:
  PixelPicture();

  bool m_preserveAspect = true;

  // The picture to show (shared, never changed by this widget); nullptr: none.
  void SetPicture(std::shared_ptr<const PixelImage> picture);
  const PixelImage* Picture() const { return m_picture.get(); }
  // Where the picture lands in the node's rectangle (local units); empty without a picture.
  Rect DrawnRect() const;

  void Draw(DrawContext& context) override;

 private:
  std::shared_ptr<const PixelImage> m_picture;
  uint64_t m_version = 0;  // rises with every new picture, so the renderer uploads it again
  uint64_t m_id;           // the renderer's key for this widget's texture
};
