// The readers and writers of one part of the command kinds.

#include "decode/kind_codecs_part.hpp"

template std::span<const fennory::write::KindCodec> fennory::write::kind_codecs<6>();
