#pragma once
// The link may name its own receive state, its block buffer and its probes.
struct ConverterLink {
  unsigned char ReplyFrame[65];
  unsigned char blockBuffer_[32];
  void SetRxCount(int count);
  void ProbeOlderAt9600(const char* device, bool& found, bool& ok);
};
