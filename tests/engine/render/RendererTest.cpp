#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {
namespace {

// One offscreen context for the suite: creating one takes tens of milliseconds.
class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SetVerboseLog(false);
    GraphicsDeviceOptions options;
    options.offscreen = true;
    options.width = 90;
    options.height = 160;
    device = GraphicsDevice::Create(options, &deviceError).release();
    if (!device) return;
    renderer = Renderer::Create(*device, &rendererError).release();
  }
  static void TearDownTestSuite() {
    delete renderer;
    delete device;
    renderer = nullptr;
    device = nullptr;
  }
  void SetUp() override {
    if (!device) GTEST_SKIP() << "no GL context could be created: " << deviceError;
    ASSERT_NE(renderer, nullptr) << rendererError;
  }

  static void ExpectColor(const Image& image, int x, int y, int r, int g, int b, int tolerance = 3) {
    const auto p = image.At(x, y);
    EXPECT_NEAR(p[0], r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[1], g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[2], b, tolerance) << "at " << x << "," << y;
  }

  static GraphicsDevice* device;
  static Renderer* renderer;
  static std::string deviceError, rendererError;
};
GraphicsDevice* RendererTest::device = nullptr;
Renderer* RendererTest::renderer = nullptr;
std::string RendererTest::deviceError, RendererTest::rendererError;

TEST_F(RendererTest, DrawsBackdropAndALitSphere) {
  EXPECT_EQ(device->drawableSize(), glm::ivec2(90, 160));
  const MeshHandle sphere = renderer->CreateMesh(MakeSphereMesh(2));
  OrthoCamera camera;  // at the origin looking along +Z
  camera.size = 5.0f;
  DirectionalLight light;
  light.direction = camera.Forward();  // from behind the camera, straight at the sphere's near side
  light.color = Color(0.8f, 0.8f, 0.8f, 1.0f);
  light.ambient = Color(0.2f, 0.2f, 0.2f, 1.0f);
  Material red;
  red.SetColor("_Color", Color(1.0f, 0.0f, 0.0f, 1.0f));

  renderer->BeginFrame();
  renderer->SetLight(light);
  renderer->BeginCamera(camera);
  Material backdrop(Shading::Backdrop);
  backdrop.SetColor("_BottomColor", Color(0.0f, 0.0f, 1.0f, 1.0f));
  backdrop.SetColor("_TopColor", Color(0.0f, 1.0f, 0.0f, 1.0f));
  renderer->DrawMesh(MeshHandle{}, red, Mat4(1.0f));  // no mesh: ignored
  renderer->DrawMesh(sphere, red, glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, 10.0f)) *
                                      glm::scale(Mat4(1.0f), Vec3(4.0f)));
  renderer->DrawMesh(sphere, backdrop, Mat4(1.0f));  // any mesh: the backdrop covers the viewport
  renderer->EndCamera();
  renderer->EndFrame();
  const Image frame = renderer->ReadPixels();
  ASSERT_EQ(frame.width, 90);
  ASSERT_EQ(frame.height, 160);

  // Bottom row blue, top row green (top row first in the image), the gradient in between.
  ExpectColor(frame, 2, 159, 0, 0, 255);
  ExpectColor(frame, 87, 0, 0, 255, 0);
  ExpectColor(frame, 2, 80, 0, 128, 127, 4);
  // The sphere's centre faces the light: ambient plus nearly all the light.
  const auto c = frame.At(45, 80);
  EXPECT_GE(c[0], 230);
  EXPECT_LE(c[1], 3);
  EXPECT_LE(c[2], 3);
  // Its rim turns away from the light, so it is darker than the centre.
  EXPECT_LT(frame.At(45, 80 - 60)[0], c[0] - 40);
  EXPECT_EQ(renderer->stats().cameras, 1);
  EXPECT_EQ(renderer->stats().drawCalls, 2);
  renderer->DestroyMesh(sphere);
  EXPECT_TRUE(renderer->MeshBounds(sphere).IsEmpty());
}

TEST_F(RendererTest, CamerasDrawInOrderWithinTheirViewports) {
  const MeshHandle box = renderer->CreateMesh(MakeBoxMesh());
  OrthoCamera back;
  back.clearColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
  OrthoCamera front;
  front.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
  front.clear = CameraClear::DepthOnly;
  Material white(Shading::Unlit);
  white.SetColor("_Color", Color(1.0f));
  Material half(Shading::Unlit, BlendMode::Alpha);
  half.SetColor("_Color", Color(0.0f, 0.0f, 1.0f, 0.5f));

  renderer->BeginFrame();
  renderer->BeginCamera(back);
  renderer->EndCamera();
  renderer->BeginCamera(front);
  // A white box, with a translucent blue one in front of it: blended over, not hidden.
  renderer->DrawMesh(box, half, glm::translate(Mat4(1.0f), Vec3(0, 0, 5)) * glm::scale(Mat4(1.0f), Vec3(2.0f)));
  renderer->DrawMesh(box, white, glm::translate(Mat4(1.0f), Vec3(0, 0, 8)) * glm::scale(Mat4(1.0f), Vec3(4.0f)));
  renderer->EndCamera();
  renderer->EndFrame();
  const Image frame = renderer->ReadPixels();
  ExpectColor(frame, 10, 80, 255, 0, 0);      // left half: only the first camera
  ExpectColor(frame, 67, 80, 128, 128, 255);  // right half centre: blue over white
  ExpectColor(frame, 67, 10, 255, 0, 0);      // right half, above the boxes: what the first camera left
  renderer->DestroyMesh(box);
}

// Each shading is a program of its own: each must still take its own colours. An unlit quad adds its
// emission to its colour; a blob shadow darkens by its alpha at the centre and fades out before its rim.
TEST_F(RendererTest, UnlitAndBlobShadowShadingsTakeTheirOwnColours) {
  const MeshHandle quad = renderer->CreateMesh(MakeQuadMesh());
  OrthoCamera camera;  // at the origin looking along +Z; +X to the right
  camera.size = 5.0f;
  Material unlit(Shading::Unlit);
  unlit.SetColor("_Color", Color(0.2f, 0.1f, 0.0f, 1.0f));
  unlit.SetColor("_EmissionColor", Color(0.5f, 0.3f, 0.2f, 1.0f));
  Material blob(Shading::BlobShadow);
  blob.SetColor("_Color", Color(0.0f, 0.0f, 0.0f, 0.5f));
  auto at = [](float x) {
    return glm::translate(Mat4(1.0f), Vec3(x, 0.0f, 5.0f)) * glm::scale(Mat4(1.0f), Vec3(2.5f));
  };

  renderer->BeginFrame();
  renderer->BeginCamera(camera);
  renderer->DrawBackdrop(Color(1.0f), Color(1.0f));
  renderer->DrawMesh(quad, unlit, at(-1.4f));
  renderer->DrawMesh(quad, blob, at(1.4f));
  renderer->EndCamera();
  renderer->EndFrame();
  const Image frame = renderer->ReadPixels();
  ExpectColor(frame, 23, 80, 179, 102, 51);   // the unlit quad: colour plus emission
  ExpectColor(frame, 67, 80, 128, 128, 128);  // the blob's centre: white half covered by black
  ExpectColor(frame, 67, 62, 255, 255, 255);  // inside its quad, past its round edge
  ExpectColor(frame, 45, 20, 255, 255, 255);  // the backdrop elsewhere
  renderer->DestroyMesh(quad);
}

TEST_F(RendererTest, OverlayDrawsRectanglesAndTextOnTop) {
  std::string error;
  const auto font = Font::Load(TILTSCAPE_BUILD_DIR "/content/Fonts/DejaVuSans-Bold.ttf", &error);
  ASSERT_NE(font, nullptr) << error;
  Image checker(2, 2, Color(1.0f));
  checker.Set(1, 0, Color(0.0f, 0.0f, 0.0f, 1.0f));
  checker.Set(0, 1, Color(0.0f, 0.0f, 0.0f, 1.0f));
  const TextureHandle texture = renderer->CreateTexture(checker, TextureFilter::Pixelated);

  renderer->BeginFrame();
  renderer->BeginOverlay();
  ScreenRect panel;
  panel.position = {10.0f, 10.0f};
  panel.size = {70.0f, 40.0f};
  panel.color = Color(0.0f, 1.0f, 0.0f, 1.0f);
  panel.cornerRadius = 12.0f;
  renderer->DrawRect(panel);
  ScreenRect picture;
  picture.position = {10.0f, 100.0f};
  picture.size = {40.0f, 40.0f};
  picture.texture = texture;
  renderer->DrawRect(picture);
  TextLayoutOptions o;
  o.size = 30.0f;
  o.align = TextAlign::Center;
  o.verticalAlign = TextVerticalAlign::Middle;
  renderer->DrawScreenText(*font, "I", {45.0f, 30.0f}, o, Color(1.0f));
  renderer->EndOverlay();
  renderer->EndFrame();
  const Image frame = renderer->ReadPixels();

  ExpectColor(frame, 20, 30, 0, 255, 0);    // inside the panel
  ExpectColor(frame, 11, 11, 0, 0, 0, 40);  // the rounded corner is cut away
  ExpectColor(frame, 45, 30, 255, 255, 255, 10);  // the letter's stem on the panel
  ExpectColor(frame, 20, 110, 255, 255, 255);     // texture's top left is white...
  ExpectColor(frame, 40, 110, 0, 0, 0);           // ...its top right black, as in the image
  ExpectColor(frame, 20, 130, 0, 0, 0);
  renderer->DestroyTexture(texture);
}

// An outlined letter keeps its own width and gains a dark band on both sides; without the outline the
// background shows right up to the letter. In the scene and on the overlay alike.
TEST_F(RendererTest, TextOutlineBandsTheLettersWithoutThinningThem) {
  std::string error;
  const auto font = Font::Load(TILTSCAPE_BUILD_DIR "/content/Fonts/DejaVuSans-Bold.ttf", &error);
  ASSERT_NE(font, nullptr) << error;
  struct Row {
    int white = 0, dark = 0;  // pixels of the letter, and pixels darker than the background
  };
  const Color grey(0.5f, 0.5f, 0.5f, 1.0f);
  TextLayoutOptions o;
  o.align = TextAlign::Center;
  o.verticalAlign = TextVerticalAlign::Middle;
  auto middleRow = [&](bool overlay, const TextOutline& outline) {
    renderer->BeginFrame();
    if (overlay) {
      renderer->BeginOverlay();
      ScreenRect backdrop;
      backdrop.size = Vec2(90.0f, 160.0f);
      backdrop.color = grey;
      renderer->DrawRect(backdrop);
      o.size = 64.0f;  // pixels
      renderer->DrawScreenText(*font, "I", Vec2(45.0f, 80.0f), o, Color(1.0f), outline);
      renderer->EndOverlay();
    } else {
      OrthoCamera camera;  // at the origin looking along +Z, 16 pixels per unit
      camera.size = 5.0f;
      renderer->BeginCamera(camera);
      renderer->DrawBackdrop(grey, grey);
      o.size = 4.0f;  // units: 64 pixels
      renderer->DrawSceneText(*font, "I", o, Color(1.0f), glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, 5.0f)),
                              TextFacing::Camera, outline);
      renderer->EndCamera();
    }
    renderer->EndFrame();
    const Image frame = renderer->ReadPixels();
    Row row;
    for (int x = 0; x < 90; ++x) {
      const int r = frame.At(x, 80)[0];
      if (r > 240) ++row.white;
      if (r < 100) ++row.dark;
    }
    return row;
  };
  for (const bool overlay : {false, true}) {
    SCOPED_TRACE(overlay ? "overlay" : "scene");
    const Row plain = middleRow(overlay, {});
    const Row outlined = middleRow(overlay, {Color(0.0f, 0.0f, 0.0f, 1.0f), 0.1f});
    EXPECT_GT(plain.white, 6);
    EXPECT_EQ(plain.dark, 0);
    EXPECT_NEAR(outlined.white, plain.white, 1);
    // 0.1 em of 64 pixels on each side, less the soft edges.
    EXPECT_GE(outlined.dark, 8);
    EXPECT_LE(outlined.dark, 16);
  }
}

TEST_F(RendererTest, StretchedParticlesGrowAlongTheirMotion) {
  // One particle at the centre moving right on screen: round without stretch, a streak with it.
  auto reach = [&](float stretch, int dx, int dy) {
    ParticleSettings settings;
    settings.rateOverTime = 0.0f;
    settings.startSpeed = 20.0f;
    settings.startSize = 1.0f;
    settings.startLifetime = 10.0f;
    settings.shape.type = EmitterShape::Point;
    settings.shape.direction = Vec3(1.0f, 0.0f, 0.0f);
    settings.shape.angle = 0.0f;
    settings.blend = BlendMode::Alpha;
    settings.softness = 0.05f;
    settings.velocityStretch = stretch;
    ParticleSystem system(settings);
    const RandomSource random = [] { return 0.5f; };
    const Mat4 emitter = glm::translate(Mat4(1.0f), Vec3(0, 0, 10));
    system.Emit(1, emitter, random);
    OrthoCamera camera;
    camera.size = 5.0f;
    renderer->BeginFrame();
    renderer->BeginCamera(camera);
    renderer->DrawParticles(system, emitter);
    renderer->EndCamera();
    renderer->EndFrame();
    return renderer->ReadPixels().At(45 + dx, 80 + dy)[0];
  };
  // 16 pixels a unit: the round particle spans about 8 pixels either way, the streak 1 + 20 * 0.1 = 3 units.
  EXPECT_GT(reach(0.0f, 0, 0), 200);
  EXPECT_LT(reach(0.0f, 16, 0), 20);
  EXPECT_GT(reach(0.1f, 16, 0), 200) << "longer along the motion";
  EXPECT_GT(reach(0.1f, 0, 0), 200);
  EXPECT_LT(reach(0.1f, 0, 12), 20) << "no wider across it";
}

TEST_F(RendererTest, PngScreenshotIsWritten) {
  renderer->BeginFrame();
  OrthoCamera camera;
  renderer->BeginCamera(camera);
  renderer->DrawBackdrop(Color(0.1f, 0.0f, 0.2f, 1.0f), Color(0.3f, 0.0f, 0.4f, 1.0f));
  renderer->EndCamera();
  renderer->EndFrame();
  const std::string path = TILTSCAPE_BUILD_DIR "/render-test-screenshot.png";
  std::string error;
  EXPECT_TRUE(WritePng(path, renderer->ReadPixels(), &error)) << error;
  EXPECT_FALSE(WritePng("/nonexistent/dir/shot.png", renderer->ReadPixels(), &error));
  EXPECT_NE(error.find("/nonexistent/dir/shot.png"), std::string::npos);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The web build gets OpenGL ES 3.0: the same shaders must build and draw there.
// A camera straight above the origin looking down: screen right is +x, screen up is +z, 16 pixels a unit.
OrthoCamera LookingDown() {
  OrthoCamera camera;
  camera.position = Vec3(0.0f, 20.0f, 0.0f);
  camera.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f));
  return camera;
}

Mat4 BoxAt(const Vec3& centre, const Vec3& size) { return glm::scale(glm::translate(Mat4(1.0f), centre), size); }

// Pixel of a point on the ground (y 0) seen by LookingDown on the 90 x 160 drawable.
glm::ivec2 PixelOf(float x, float z) {
  return {static_cast<int>(std::lround(45.0f + 16.0f * x)), static_cast<int>(std::lround(80.0f - 16.0f * z))};
}

int Brightness(const Image& image, glm::ivec2 p) {
  const auto c = image.At(p.x, p.y);
  return c[0] + c[1] + c[2];
}

TEST_F(RendererTest, OpaqueLitMeshesShadowWhatLiesBelowThemAlongTheLight) {
  const MeshHandle box = renderer->CreateMesh(MakeBoxMesh());
  DirectionalLight light;
  light.direction = glm::normalize(Vec3(1.0f, -1.0f, 0.0f));  // a caster 3 up shadows the floor 3 to its +x
  Material floor, caster;
  floor.SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 1.0f));
  caster.SetColor("_Color", Color(1.0f, 0.0f, 0.0f, 1.0f));
  Material glass(Shading::Lit, BlendMode::Alpha), unlit(Shading::Unlit);
  Material noShadow = caster;
  noShadow.SetCastsShadow(false);
  // Slope marks take their own program; a flat floor with them receives shadows all the same.
  Material markedFloor = floor;
  markedFloor.SetSlopeMarks(true);
  const glm::ivec2 underShadow = PixelOf(1.0f, 0.0f), aside = PixelOf(1.0f, 3.5f);

  struct Case {
    const char* what;
    const Material* material;
    bool shadows;
  } cases[] = {{"opaque lit", &caster, true},
               {"opaque lit, castShadows off", &noShadow, false},
               {"transparent", &glass, false},
               {"unlit", &unlit, false}};
  for (const Material* receiver : {&floor, &markedFloor}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (receiver == &markedFloor ? ", floor with slope marks" : ""));
      EXPECT_EQ(c.material->castsShadow(), c.shadows);
      renderer->BeginFrame();
      renderer->SetLight(light);
      renderer->BeginCamera(LookingDown());
      renderer->DrawMesh(box, *receiver, BoxAt({0.0f, -0.25f, 0.0f}, {8.0f, 0.5f, 12.0f}));
      renderer->DrawMesh(box, *c.material, BoxAt({-2.0f, 3.0f, 0.0f}, {2.0f, 0.5f, 2.0f}));
      renderer->EndCamera();
      renderer->EndFrame();
      const Image frame = renderer->ReadPixels();
      const int shaded = Brightness(frame, underShadow), lit = Brightness(frame, aside);
      if (c.shadows) {
        EXPECT_LT(shaded, lit * 2 / 3) << "shadowed " << shaded << ", lit " << lit;
      } else {
        EXPECT_NEAR(shaded, lit, 6);
      }
      // The floor never shadows itself.
      EXPECT_NEAR(Brightness(frame, PixelOf(-1.5f, -3.5f)), lit, 6);
    }
  }
  renderer->DestroyMesh(box);
}

TEST_F(RendererTest, TheShadowMapIsDrawnAgainOnlyWhenACasterMoves) {
  const MeshHandle box = renderer->CreateMesh(MakeBoxMesh());
  DirectionalLight light;
  light.direction = glm::normalize(Vec3(1.0f, -1.0f, 0.0f));
  Material floor, caster;
  floor.SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 1.0f));
  auto draw = [&](float casterZ) {
    renderer->BeginFrame();
    renderer->SetLight(light);
    renderer->BeginCamera(LookingDown());
    renderer->DrawMesh(box, floor, BoxAt({0.0f, -0.25f, 0.0f}, {8.0f, 0.5f, 12.0f}));
    renderer->DrawMesh(box, caster, BoxAt({-2.0f, 3.0f, casterZ}, {2.0f, 0.5f, 2.0f}));
    renderer->EndCamera();
    renderer->EndFrame();
    return renderer->ReadPixels();
  };
  draw(0.0f);
  const Image again = draw(0.0f);
  EXPECT_EQ(renderer->stats().shadowDrawCalls, 0) << "nothing changed: the last map serves";
  EXPECT_LT(Brightness(again, PixelOf(1.0f, 0.0f)), Brightness(again, PixelOf(1.0f, 3.5f)) * 2 / 3);
  // The caster moves 3.5 along z: so does its shadow, however the map's window falls.
  const Image moved = draw(3.5f);
  EXPECT_EQ(renderer->stats().shadowDrawCalls, 2) << "the floor and the caster";
  EXPECT_LT(Brightness(moved, PixelOf(1.0f, 3.5f)), Brightness(moved, PixelOf(1.0f, 0.0f)) * 2 / 3);
  renderer->DestroyMesh(box);
}

TEST_F(RendererTest, ACasterOutOfViewIsNotDrawnButItsShadowIs) {
  const MeshHandle box = renderer->CreateMesh(MakeBoxMesh());
  DirectionalLight light;
  light.direction = glm::normalize(Vec3(1.0f, -1.0f, 0.0f));
  Material floor, caster;
  floor.SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 1.0f));
  caster.SetColor("_Color", Color(1.0f, 0.0f, 0.0f, 1.0f));
  renderer->BeginFrame();
  renderer->SetLight(light);
  renderer->BeginCamera(LookingDown());
  renderer->DrawMesh(box, floor, BoxAt({0.0f, -0.25f, 0.0f}, {8.0f, 0.5f, 12.0f}));
  renderer->DrawShadowCaster(box, caster, BoxAt({-2.0f, 3.0f, 0.0f}, {2.0f, 0.5f, 2.0f}));
  renderer->EndCamera();
  renderer->EndFrame();
  const Image frame = renderer->ReadPixels();
  const int lit = Brightness(frame, PixelOf(1.0f, 3.5f));
  EXPECT_LT(Brightness(frame, PixelOf(1.0f, 0.0f)), lit * 2 / 3);
  EXPECT_NEAR(Brightness(frame, PixelOf(-2.0f, 0.0f)), lit, 6) << "the caster itself is not drawn";
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  EXPECT_EQ(renderer->stats().shadowDrawCalls, 2);
  renderer->DestroyMesh(box);
}

TEST_F(RendererTest, ASlopeWithMarksShadesUnlikeAFlatFloorOfItsColour) {
  const MeshHandle box = renderer->CreateMesh(MakeBoxMesh());
  DirectionalLight light;
  light.direction = Vec3(0.0f, -1.0f, 0.0f);
  Material flat;
  flat.SetColor("_Color", Color(0.4f, 0.6f, 0.5f, 1.0f));
  Material marked = flat;
  marked.SetSlopeMarks(true);
  // Left a flat slab (marks or not), right the same slab tilted 14 degrees: rising towards +z.
  const Mat4 tilted = glm::translate(Mat4(1.0f), Vec3(1.4f, 0.0f, 0.0f)) *
                      glm::rotate(Mat4(1.0f), glm::radians(-14.0f), Vec3(1.0f, 0.0f, 0.0f)) *
                      glm::scale(Mat4(1.0f), Vec3(2.0f, 0.5f, 8.0f));
  auto draw = [&](const Material& material) {
    renderer->BeginFrame();
    renderer->SetLight(light);
    renderer->BeginCamera(LookingDown());
    renderer->DrawMesh(box, material, BoxAt({-1.4f, 0.0f, 0.0f}, {2.0f, 0.5f, 8.0f}));
    renderer->DrawMesh(box, material, tilted);
    renderer->EndCamera();
    renderer->EndFrame();
    return renderer->ReadPixels();
  };
  const Image plain = draw(flat), withMarks = draw(marked);
  const int flatShade = Brightness(withMarks, PixelOf(-1.4f, 0.0f));
  EXPECT_EQ(flatShade, Brightness(plain, PixelOf(-1.4f, 0.0f))) << "marks change only tilted faces";
  // Down the slope's middle: without marks about the flat shade all along; with them, light chevrons on a
  // darker ground.
  int darkest = 3 * 255, lightest = 0;
  for (float z = -3.0f; z <= 3.0f; z += 1.0f / 16.0f) {
    EXPECT_NEAR(Brightness(plain, PixelOf(1.4f, z)), flatShade, 12) << "z " << z;
    const int shade = Brightness(withMarks, PixelOf(1.4f, z));
    darkest = std::min(darkest, shade);
    lightest = std::max(lightest, shade);
  }
  EXPECT_LT(darkest, flatShade - 40);
  EXPECT_GT(lightest, flatShade + 40);
  renderer->DestroyMesh(box);
}

TEST(RendererGles, BuildsItsShadersAndDrawsOnAnEsContext) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SetVerboseLog(false);
  GraphicsDeviceOptions options;
  options.offscreen = true;
  options.forceGles = true;
  options.width = 32;
  options.height = 64;
  std::string error;
  auto device = GraphicsDevice::Create(options, &error);
  if (!device) GTEST_SKIP() << "no OpenGL ES context could be created: " << error;
  EXPECT_TRUE(device->isGles());
  auto renderer = Renderer::Create(*device, &error);
  ASSERT_NE(renderer, nullptr) << error;
  renderer->BeginFrame();
  renderer->BeginCamera(OrthoCamera{});
  renderer->DrawBackdrop(Color(1.0f, 0.0f, 0.0f, 1.0f), Color(1.0f, 0.0f, 0.0f, 1.0f));
  renderer->EndCamera();
  renderer->EndFrame();
  const auto p = renderer->ReadPixels().At(16, 32);
  EXPECT_NEAR(p[0], 255, 2);
  EXPECT_NEAR(p[1], 0, 2);
}

}  // namespace
}  // namespace engine
