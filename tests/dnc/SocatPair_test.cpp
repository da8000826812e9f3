// The test's end of a pty pair: a short read takes what has come, however
// short its limit (a 1 ms limit once rounded down to nothing and read nothing).
#include "SocatPair.h"

TEST(PeerEnd, ShortLimitsReadWhatHasCome) {
  SocatPair pair;
  ASSERT_TRUE(pair.Ready());
  PeerEnd a(pair.A()), b(pair.B());
  ASSERT_TRUE(a.Ok() && b.Ok());
  for (int limit : {1, 0}) {
    a.Write("x");
    pollfd p{b.Fd(), POLLIN, 0};  // the byte is there, not read yet
    ASSERT_EQ(poll(&p, 1, testwait::kPatienceMs), 1);
    EXPECT_EQ(b.Read(limit), "x") << limit << " ms";
  }
  EXPECT_EQ(b.Read(1), "");
}
