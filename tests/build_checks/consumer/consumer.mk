# SPDX-License-Identifier: BSL-1.0
# The consumer project built by a plain Makefile: the layer's flags, its
# library and the standard it needs come from pkg-config; the same program
# again with the layer header-only.
# Run as: make -f consumer.mk OUT=<build directory> [CXX=<compiler>] [WARNINGS=<flags>]
OUT ?= build
WARNINGS ?= -Wall -Wextra -Wpedantic -Werror
LAYER_STANDARD := $(shell pkg-config --variable=cxx_standard error_chain)
ifeq ($(LAYER_STANDARD),)
$(error pkg-config does not find error_chain: set PKG_CONFIG_PATH)
endif
CXXFLAGS := -std=$(LAYER_STANDARD) $(WARNINGS)

all: $(OUT)/consumer $(OUT)/consumer_header_only

$(OUT)/consumer: project/main.cpp
	mkdir -p $(OUT)
	$(CXX) $(CXXFLAGS) $(shell pkg-config --cflags error_chain) -o $@ $< \
	  $(shell pkg-config --libs error_chain)

$(OUT)/consumer_header_only: project/main.cpp
	mkdir -p $(OUT)
	$(CXX) $(CXXFLAGS) $(shell pkg-config --cflags error_chain_header_only) -o $@ $< \
	  $(shell pkg-config --libs error_chain_header_only)
