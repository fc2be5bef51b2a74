-- A script kept in the sample game's data archive.
gsGreeting = "Welcome to the Quillmoss sample."
