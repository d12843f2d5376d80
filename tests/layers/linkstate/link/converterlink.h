#pragma once
// The link may name its own receive state.
struct ConverterLink {
  unsigned char ReplyFrame[65];
  void SetRxCount(int count);
};
