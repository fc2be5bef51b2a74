// The precompiled header of the test sources is made from this file.
