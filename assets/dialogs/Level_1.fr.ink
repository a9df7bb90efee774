// choices: 0
Ici Ward. Vous m'entendez ? #voice:radio
Cinq sur cinq, chef. #Reply
L'aile est est plongée dans le noir et les portes sont bloquées.
Trois techniciens sont encore à l'intérieur. Ils ne répondent plus depuis une heure.
* [Je vais les trouver.]
  Je vais les trouver. Gardez la ligne ouverte. #Reply #Reply.1
  Bien. Prenez l'escalier, l'ascenseur est en panne.
* [Que s'est-il passé ?]
  Que s'est-il passé ? #Reply #Reply.2
  Un incendie dans la salle des serveurs. Puis la lumière s'est coupée.
* [Envoyez quelqu'un d'autre.]
  Envoyez quelqu'un d'autre. #Reply #Reply.3
  Il n'y a personne d'autre. C'est à vous.
- Attention à la fumée près des portes. #voice:beep
J'y vais. #Reply
-> END
