#pragma once
// The description of one species' mesh: a body lofted from cross-sections along z, thin median fins
// along the back and belly, a tail fin, paired pectoral and pelvic fins, eyes, gill patches and a
// mouth. All lengths are in body lengths (the body runs from s = 0 at the tail root to s = 1 at the
// nose); the builder scales the finished fish to its length in tank units.
#include <vector>

enum class FishPart : unsigned char {
  Body,      // the lofted body
  Tail,      // tail fin ("-ta")
  Dorsal,    // dorsal fins ("-do")
  Anal,      // anal fin ("-py")
  Pectoral,  // pectoral fins ("-pe")
  Pelvic,    // pelvic fins ("-ab")
  Eye,       // eyes ("-ey")
  Fin,       // small fins that do not move (adipose fin, second dorsal of the shark)
};

// One body cross-section: y of the back and of the belly, and half the width, at position s.
struct ProfilePoint {
  float s, top, bottom, halfWidth;
};

// A fin along the back (onTop) or belly, rooted from s = start to s = end. heights[] gives the
// fin's height at five points from the rear root end (0) to the front (4); rake leans the outer
// edge back by that many lengths per unit of height; part says which deformer moves it.
struct MedianFin {
  FishPart part;
  bool onTop;
  float start, end;
  float heights[5];
  float rake;
};

enum class TailKind { Forked, Lunate, Truncate, Rounded, Veil, Shark, Streamers };

struct FishShape {
  float length = 10.0f;  // nose to tail tip, tank units
  float exponent = 2.0f;  // cross-section superellipse: below 2 keel-edged, above 2 boxy
  std::vector<ProfilePoint> profile;  // s ascending; the nose is capped round after the last point
  std::vector<MedianFin> fins;
  TailKind tail = TailKind::Forked;
  float tailLength = 0.3f, tailHeight = 0.4f;
  float pectoralS = 0.7f, pectoralY = -0.05f, pectoralLength = 0.12f, pectoralHeight = 0.08f;
  bool pectoralFlat = false;  // a wing rooted along the body (sharks) instead of an upright paddle
  float pelvicS = 0.6f, pelvicLength = 0.1f, pelvicWidth = 0.05f;
  float eyeS = 0.88f, eyeY = 0.03f, eyeRadius = 0.04f;
  float gillS = 0.76f, gillY = 0.0f;
  float mouthY = 0.0f;      // height of the mouth line at the nose
  float mouthGape = 0.03f;  // how far the lower jaw drops when the mouth is open
};
