/*
 * Explicitly instantiates the out-of-line JSON reader and writer for anchors.
 */
#include "fennory/model/json/anchoring.hpp"

#include "fennory/json/out_of_line.hpp"

template struct fennory::json::OutOfLineReader<fennory::model::Anchor>;
template struct fennory::json::OutOfLineWriter<fennory::model::Anchor>;
