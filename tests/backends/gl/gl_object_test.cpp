// The owned GL names: made live, deleted when their owner goes or takes
// another, handed on by a move without being deleted.
#include "backends/gl/gl_object.h"

#include "tests/backends/gl/gl_fixture.h"

namespace backends::gl {
namespace {

using GlObjectTest = testing::GlTest;

TEST_F(GlObjectTest, ANameLivesAsLongAsItsOwner) {
  GLuint seen = 0;
  {
    GlTexture texture = GlTexture::Make();
    ASSERT_TRUE(texture);
    seen = texture;
    glBindTexture(GL_TEXTURE_2D, texture);  // a generated name is an object once bound
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(glIsTexture(seen));

    GlTexture moved = std::move(texture);
    EXPECT_FALSE(texture);
    EXPECT_EQ(moved.get(), seen);
    EXPECT_TRUE(glIsTexture(seen)) << "a move deleted the name";
  }
  EXPECT_FALSE(glIsTexture(seen)) << "the name outlived its owner";

  GlBuffer buffer = GlBuffer::Make();
  const GLuint first = buffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  buffer = GlBuffer::Make();
  EXPECT_FALSE(glIsBuffer(first)) << "the replaced name was kept";
  buffer.Reset();
  EXPECT_FALSE(buffer);
}

}  // namespace
}  // namespace backends::gl
