/*
 * Checks that world poses, which are cached once read, follow each change to a transform or to its
 * ancestors. TransformFixture builds hierarchies with Make, and ExpectFresh compares a transform's
 * world values with those of ColdCopy, a new chain with the same local poses and nothing cached
 * yet. The other two tests use plain numbers, for a read made in the middle of a reparent and for
 * a chain 5000 levels deep.
 */
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/platform/Engine.h"

using namespace engine;

namespace {

// Exactly equal, bit for bit: cached world poses must be what a cold computation gives.
template <class T>
bool SameBits(const T& a, const T& b) {
  // Stricter than ==: it tells 0 from -0, and no rounding difference passes.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct TransformFixture : ::testing::Test {
  Engine engine;
  void SetUp() override { engine.StartEmptyScene("T"); }

  Transform& Make(const char* name, Transform* parent, const Vec3& p, const Quat& r, const Vec3& s) {
    Transform& t = engine.CreateObject(name).transform();
    t.SetParent(parent, false);
    t.SetLocalPosition(p);
    t.SetLocalRotation(r);
    t.SetLocalScale(s);
    return t;
  }
  // A fresh chain with the same local poses as root..leaf: its world poses have never been cached.
  Transform& ColdCopy(const Transform& leaf) {
    std::vector<const Transform*> chain;
    // Walks from the leaf up but inserts at the front, so the list runs from root to leaf and each
    // copy's parent exists before the copy is made. The last one made is the leaf's counterpart.
    for (const Transform* t = &leaf; t; t = t->parent()) chain.insert(chain.begin(), t);
    Transform* parent = nullptr;
    for (const Transform* t : chain)
      parent = &Make("Copy", parent, t->localPosition(), t->localRotation(), t->localScale());
    return *parent;
  }
  void ExpectFresh(const Transform& t, const char* step) {
    const Transform& cold = ColdCopy(t);
    // Reading t also fills its cache again, so the next step always starts from cached poses that
    // its change has to make stale.
    EXPECT_TRUE(SameBits(t.localToWorld(), cold.localToWorld())) << step;
    EXPECT_TRUE(SameBits(t.worldToLocal(), cold.worldToLocal())) << step;
    EXPECT_TRUE(SameBits(t.position(), cold.position())) << step;
    EXPECT_TRUE(SameBits(t.rotation(), cold.rotation())) << step;
    EXPECT_TRUE(SameBits(t.lossyScale(), cold.lossyScale())) << step;
  }
};

TEST_F(TransformFixture, WorldPosesFollowEveryChangeAboveThemAfterBeingRead) {
  const Quat turn = glm::angleAxis(0.3f, glm::normalize(Vec3(1, 2, 3)));
  Transform& root = Make("Root", nullptr, {1, 2, 3}, turn, {2, 2, 2});
  Transform& middle = Make("Middle", &root, {0.5f, -1, 4}, glm::angleAxis(1.1f, Vec3(0, 1, 0)), {1, 3, 1});
  Transform& leaf = Make("Leaf", &middle, {-2, 0.25f, 1}, glm::angleAxis(-0.7f, Vec3(1, 0, 0)), {0.5f, 1, 1});
  Transform& other = Make("Other", nullptr, {10, 0, -5}, glm::angleAxis(2.0f, Vec3(0, 0, 1)), {1, 1, 4});

  // The steps build on each other: each acts on the hierarchy the earlier ones left. When the
  // unrelated root moves, the middle is back under the first root, so that move must change
  // nothing.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"root moved", [&] { root.SetLocalPosition({4, 5, 6}); }},
      {"root turned", [&] { root.SetLocalRotation(glm::angleAxis(0.9f, Vec3(0, 1, 0))); }},
      {"root scaled", [&] { root.SetLocalScale({1, 0.5f, 3}); }},
      {"middle moved in world", [&] { middle.SetPosition({-3, 1, 7}); }},
      {"middle turned in world", [&] { middle.SetRotation(glm::angleAxis(0.4f, Vec3(0, 0, 1))); }},
      {"middle reparented, keeping its world pose", [&] { middle.SetParent(&other, true); }},
      {"middle reparented, keeping its local pose", [&] { middle.SetParent(&root, false); }},
      {"middle made a root", [&] { middle.SetParent(nullptr, true); }},
      {"middle put back", [&] { middle.SetParent(&root, false); }},
      {"leaf moved", [&] { leaf.SetLocalPosition({0, 9, 0}); }},
      {"unrelated root moved", [&] { other.SetLocalPosition({0, 0, 0}); }},
  };
  ExpectFresh(leaf, "before any change");
  for (const auto& [name, change] : steps) {
    change();
    ExpectFresh(leaf, name);
    ExpectFresh(middle, name);
  }
}

TEST_F(TransformFixture, AReadInsideActivationCallsSeesTheNewParent) {
  // Reparenting calls OnEnable/OnDisable before it returns: a world read there must not see the old parent.
  struct Reader : Component {
    Vec3 seen{0.0f};
    void OnDisable() override { seen = Vec3(transform().localToWorld()[3]); }
  };
  Transform& hidden = Make("Hidden", nullptr, {100, 0, 0}, Quat(1, 0, 0, 0), {1, 1, 1});
  hidden.object().SetActive(false);
  Transform& child = Make("Child", nullptr, {1, 0, 0}, Quat(1, 0, 0, 0), {1, 1, 1});
  Reader& reader = child.object().AddComponent<Reader>();
  // This read caches the pose under no parent. Moving below the inactive object at x 100 keeps the
  // local x of 1 and calls OnDisable within SetParent, which must see 100 + 1 = 101 and not the
  // cached 1.
  EXPECT_EQ(Vec3(child.localToWorld()[3]), Vec3(1, 0, 0));
  child.SetParent(&hidden, false);
  EXPECT_EQ(reader.seen, Vec3(101, 0, 0));
}

TEST_F(TransformFixture, AChainFiveThousandDeepFollowsItsTop) {
  constexpr int kDepth = 5000;
  Transform* parent = &Make("Top", nullptr, {0, 0, 0}, Quat(1, 0, 0, 0), {1, 1, 1});
  Transform& top = *parent;
  for (int i = 1; i < kDepth; ++i) parent = &Make("Link", parent, {0, 1, 0}, Quat(1, 0, 0, 0), {1, 1, 1});
  Transform& bottom = *parent;
  // The top is at 0 and each of the 4999 links adds 1 to y. Reading here caches the pose, so the
  // checks below show that moving only the top still reaches the bottom.
  EXPECT_FLOAT_EQ(bottom.position().y, kDepth - 1);
  top.SetLocalPosition({5, 0, 0});
  EXPECT_FLOAT_EQ(bottom.position().x, 5.0f);
  EXPECT_FLOAT_EQ(bottom.localToWorld()[3].x, 5.0f);
}

}  // namespace
