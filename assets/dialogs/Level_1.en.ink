// choices: 0
Ward here. Can you hear me? #voice:radio
Loud and clear, Chief. #Reply
The east wing is dark and the doors are jammed.
Three technicians are still inside. They stopped answering an hour ago.
* [I'll find them.]
  I'll find them. Keep the line open. #Reply #Reply.1
  Good. Take the stairs, the lift is dead.
* [What happened here?]
  What happened here? #Reply #Reply.2
  A fire in the server room. Then the lights went out.
* [Send someone else.]
  Send someone else. #Reply #Reply.3
  There is no one else. It has to be you.
- Watch for smoke near the doors. #voice:beep
On my way. #Reply
-> END
